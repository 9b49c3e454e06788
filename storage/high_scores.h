// The two high-score tables and their file.
#pragma once
#include <cstdint>

constexpr int HighScoreCount = 5;
constexpr int EntryNameSize = 260;  // at most 259 characters and the terminator

struct HighScoreEntry {
  char name[EntryNameSize];
  int32_t score;
};

struct HighScoreTable {
  HighScoreEntry entries[HighScoreCount];  // index 0 the best
};

extern HighScoreTable normalScores;
extern HighScoreTable crazyScores;

extern const char ScoresFileName[];      // "SCORES.sco"
extern const char ScoresLockFileName[];  // "SCORES.sco.lock", beside it: see storage/file_lock.h

void LoadScores();
// As LoadScores, but a file that does not open leaves the tables as they are.
void ReloadScoresIfReadable();
void SaveScores();
void ResetScores();
