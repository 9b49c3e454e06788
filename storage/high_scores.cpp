#include "storage/high_scores.h"

#include <cstdio>
#include <cstring>

#include "storage/safe_file.h"
#include "storage/settings.h"
#include "storage/token_reader.h"

HighScoreTable normalScores;
HighScoreTable crazyScores;

// One name for reading and writing, so that a case-sensitive file system finds the file.
const char ScoresFileName[] = "SCORES.sco";
const char ScoresLockFileName[] = "SCORES.sco.lock";

// The name of an entry without a player, as the empty tables hold it.
static const char EmptyEntryName[] = "<...VIDE...>";

// Both tables empty: ten times the empty entry with the score 0.
static const char EmptyTablesText[] =
    "<...VIDE...> 0 <...VIDE...> 0 <...VIDE...> 0 <...VIDE...> 0 <...VIDE...> 0 "
    "<...VIDE...> 0 <...VIDE...> 0 <...VIDE...> 0 <...VIDE...> 0 <...VIDE...> 0 ";

static HighScoreTable* const tables[] = {&normalScores, &crazyScores};

// Reads both tables from the open file, then closes it.
static void ReadTables(TokenReader* reader) {
  for (HighScoreTable* table : tables)
    for (HighScoreEntry& entry : table->entries) {
      ReadToken(reader, entry.name, sizeof entry.name);
      int32_t score;
      if (ReadNumberToken(reader, &score)) entry.score = score;
    }
  CloseTokens(reader);
  for (HighScoreTable* table : tables)
    for (HighScoreEntry& entry : table->entries) DecodeName(entry.name);
}

void LoadScores() {
  TokenReader reader;
  OpenTokens(&reader, ScoresFileName);
  ReadTables(&reader);
}

void ReloadScoresIfReadable() {
  TokenReader reader;
  OpenTokens(&reader, ScoresFileName);
  if (reader.file != nullptr) ReadTables(&reader);
}

// Each name must read back as one token, or every later name and score would shift:
// the other separators are stored like the space, and an empty name as the empty entry's.
static void PutInStoredForm(char* name) {
  EncodeName(name);
  for (char* c = name; *c != '\0'; c++)
    if (*c >= 0x09 && *c <= 0x0D) *c = '\xA4';
  if (name[0] == '\0') snprintf(name, EntryNameSize, "%s", EmptyEntryName);
}

void SaveScores() {
  // Ten names of at most 259 characters, each followed by " %d " of at most 13.
  char text[HighScoreCount * 2 * (EntryNameSize - 1 + 13) + 1];
  size_t length = 0;
  for (HighScoreTable* table : tables)
    for (HighScoreEntry& entry : table->entries) {
      PutInStoredForm(entry.name);
      int written = snprintf(text + length, sizeof text - length, "%s %d ", entry.name, static_cast<int>(entry.score));
      if (written < 0 || static_cast<size_t>(written) >= sizeof text - length) return;  // never a cut file
      length += static_cast<size_t>(written);
    }
  ReplaceFileContents(ScoresFileName, text, length);
}

void ResetScores() {
  ReplaceFileContents(ScoresFileName, EmptyTablesText, sizeof EmptyTablesText - 1);
  LoadScores();
}
