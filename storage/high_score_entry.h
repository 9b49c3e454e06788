// The end of a game: a score that ranks enters its table with the player's name.
#pragma once

void CheckHighScore();
