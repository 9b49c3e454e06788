#pragma once
#include <memory>
#include <string>

#include "server/score_store.h"

std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& address, int connections, int timeoutMilliseconds);
