// The end of a game: a score that ranks enters its table with the player's name, in two
// steps around the name dialog, which each front end runs its own way: CheckHighScore takes
// the entry when the game ends, EnterHighScore places it once the dialog has ended.
#pragma once
#include <cstdint>

#include "rules/game_state.h"

// The entry a game that ended may make in the high scores, taken at its end: a new game
// or an Options change while the name is asked for changes neither the score nor the table.
struct PendingEntry {
  int32_t score;
  GameMode mode;
};

// The game-end step, run by the front end once a destruction left no pair: true, with the
// entry taken, when the game's score ranks in its mode's table. The front end then plays the
// fanfare (whatever the sound setting), asks the name and calls EnterHighScore; it shows the
// high-scores dialog after, unless the name dialog ended without OK (the program is quitting).
// False: nothing at all follows.
bool CheckHighScore(const GameState& game, PendingEntry* entry);

// Places the entry, with the player's name as it stands, in the tables as the file holds
// them now, and saves them.
void EnterHighScore(PendingEntry entry);
