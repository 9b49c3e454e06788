// A fresh working folder and the records as at program start, for each storage test.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "storage/high_scores.h"
#include "tests/support/platform_recorder.h"
#include "tests/support/temp_dir.h"

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TempDir workingDir;
};

typedef std::vector<std::pair<std::string, int32_t>> Entries;  // name and score, best first

void FillTable(HighScoreTable& table, const Entries& entries);
Entries TableEntries(const HighScoreTable& table);
// The same entry five times over.
Entries FiveTimes(const std::string& name, int32_t score);
