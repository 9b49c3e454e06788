// A game's record as the page keeps it in the browser's storage: "DEAL MODE ACTIONS", the
// deal number in decimal, 0 (Normal) or 1 (Décalage Fou), and one pair of hex digits an
// action, as in "1766664013 1 2a2bff"; " h" after the actions when "Indice" lit a block in
// the game, as in "1766664013 0 2a2b h". Records written before the hint read as games
// played without it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rules/game_state.h"

// As many actions as the shared table takes of one game: a longer game is no longer kept.
constexpr int MostRecordedActions = 100000;
// The longest text: ten digits, a space, the mode, a space, the actions, the hint's mark, the
// terminator.
constexpr size_t RecordTextSize = 10 + 1 + 1 + 1 + 2 * MostRecordedActions + 2 + 1;

struct GameRecord {
  uint32_t deal;
  GameMode mode;
  bool hintUsed;  // "Indice" lit a block: the game does not go to the shared table
  int actionCount;
  uint8_t actions[MostRecordedActions];
};

// The text, whole and in this form only, into record; false (record unusable) otherwise.
// Whether the actions replay is the rules' question, not this one's.
bool ParseRecordText(const char* text, GameRecord* record);
// Writes the text of record into out, which holds RecordTextSize bytes.
void FormatRecordText(const GameRecord& record, char* out);
