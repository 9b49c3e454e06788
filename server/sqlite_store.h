#pragma once
#include <memory>
#include <string>

#include "server/score_store.h"

std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& fileName, int timeoutMilliseconds);
