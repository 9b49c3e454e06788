// The end of a game: what the rules hand on when no pair is left.
#pragma once
#include <cstdint>

#include "rules/game_state.h"

// The entry a game that ended may make in the high scores, taken at its end: a new game
// or an Options change while the name is asked for changes neither the score nor the table.
struct PendingEntry {
  int32_t score;
  GameMode mode;
};

// The game-end step, run by DestroyBlock once no pair is left. The high-score entry
// (storage/high_score_entry.cpp) provides it.
void CheckHighScore();
