#include "storage/high_score_entry.h"

#include <cstdio>

#include "storage/file_lock.h"
#include "storage/high_scores.h"
#include "storage/settings.h"

// Where a score enters a table: above the first entry it equals or beats, -1 when it beats none.
static int FindRank(const HighScoreTable& table, int32_t score) {
  for (int k = 0; k < HighScoreCount; k++)
    if (score >= table.entries[k].score) return k;
  return -1;
}

// Makes room at the score's rank in the table as it stands now and stores the entry there.
static bool PlaceEntry(HighScoreTable& table, int32_t score, const char* name) {
  int rank = FindRank(table, score);
  if (rank < 0) return false;
  for (int k = HighScoreCount - 2; k >= rank; k--) table.entries[k + 1] = table.entries[k];
  HighScoreEntry& entry = table.entries[rank];
  snprintf(entry.name, sizeof entry.name, "%s", name);
  EncodeName(entry.name);
  entry.score = score;
  return true;
}

static HighScoreTable& TableOf(GameMode mode) { return mode == CrazyShift ? crazyScores : normalScores; }

bool CheckHighScore(const GameState& game, PendingEntry* entry) {
  *entry = PendingEntry{game.score, game.mode};
  return FindRank(TableOf(entry->mode), entry->score) >= 0;
}

void EnterHighScore(PendingEntry entry) {
  // Another copy of the game in the same folder may have saved its own entry since this
  // one loaded the tables: read the file again and place the entry in the tables as it
  // holds them now, every other copy kept out from the reading to the saving.
  FileLock lock;
  bool locked = TakeFileLock(&lock, ScoresLockFileName);
  ReloadScoresIfReadable();
  if (PlaceEntry(TableOf(entry.mode), entry.score, settings.playerName)) SaveScores();
  if (locked) ReleaseFileLock(&lock);
}
