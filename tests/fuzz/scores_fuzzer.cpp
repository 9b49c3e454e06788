// Any bytes as the high-score file: loading never misbehaves, and after one save and
// load a further save and load changes nothing, in memory or on disk.
#include <cstring>

#include "storage/high_scores.h"
#include "tests/fuzz/fuzz_support.h"

struct Tables {
  HighScoreTable normal;
  HighScoreTable crazy;
};

static Tables LoadFromStart() {
  StartTables();
  LoadScores();
  return Tables{normalScores, crazyScores};
}

static bool Same(const HighScoreTable& a, const HighScoreTable& b) {
  for (int k = 0; k < HighScoreCount; k++)
    if (a.entries[k].score != b.entries[k].score || strcmp(a.entries[k].name, b.entries[k].name) != 0) return false;
  return true;
}

static bool Same(const Tables& a, const Tables& b) { return Same(a.normal, b.normal) && Same(a.crazy, b.crazy); }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteFileBytes(ScoresFileName, data, size);
  LoadFromStart();
  for (const HighScoreTable* table : {&normalScores, &crazyScores})
    for (const HighScoreEntry& entry : table->entries)
      if (strnlen(entry.name, EntryNameSize) >= EntryNameSize) Fail("name longer than its field");

  const TwoRoundTrips<Tables> trips = SaveAndLoadTwice(ScoresFileName, SaveScores, LoadFromStart);
  if (!Same(trips.first, trips.second)) Fail("a second save and load changed the tables");
  if (!trips.sameBytes) Fail("a second save wrote other bytes");
  for (const HighScoreTable* table : {&trips.second.normal, &trips.second.crazy})
    for (const HighScoreEntry& entry : table->entries)
      if (entry.name[0] == '\0') Fail("a saved name read back empty");
  return 0;
}
