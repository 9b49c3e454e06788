// The end of a game: a score that ranks enters its table with the player's name, in two
// steps: CheckHighScore (rules/game_end.h) takes the entry when the game ends and asks
// the name, EnterHighScore places it once the name dialog has ended.
#pragma once
#include "rules/game_end.h"

void EnterHighScore(PendingEntry entry, bool confirmed);
