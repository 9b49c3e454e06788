#include "tests/storage/storage_fixture.h"

#include <cstring>

#include "rules/game_state.h"
#include "storage/safe_file.h"
#include "storage/settings.h"
#include "tests/support/platform_recorder.h"

static size_t (*const realWrite)(const void*, size_t, FILE*) = safeFileWrite;

void StorageTest::SetUp() {
  game = GameState{};
  game.mode = Normal;
  settings = Settings{Normal, Shapes, 0, "", ""};
  normalScores = HighScoreTable{};
  crazyScores = HighScoreTable{};
  ResetPlatformRecorder();
}

void StorageTest::TearDown() { safeFileWrite = realWrite; }

void FillTable(HighScoreTable& table, const Entries& entries) {
  ASSERT_EQ(static_cast<size_t>(HighScoreCount), entries.size());
  for (int k = 0; k < HighScoreCount; k++) {
    ASSERT_LT(entries[k].first.size(), sizeof table.entries[k].name);
    strcpy(table.entries[k].name, entries[k].first.c_str());
    table.entries[k].score = entries[k].second;
  }
}

Entries TableEntries(const HighScoreTable& table) {
  Entries entries;
  for (const HighScoreEntry& entry : table.entries) entries.emplace_back(entry.name, entry.score);
  return entries;
}

Entries FiveTimes(const std::string& name, int32_t score) { return Entries(HighScoreCount, {name, score}); }
