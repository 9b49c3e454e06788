// Destroying the highlighted block, letting the board settle, detecting the end.
#pragma once
#include "rules/game_state.h"

// What a destruction leaves the front end to do, as the rules play no sound and open no
// dialog: the pop sound, then the game-end step (CheckHighScore) once no pair is left.
struct Destruction {
  bool done;       // a block was destroyed
  int popSound;    // the pop sound to play, 1 or 2 (the wave file "Gribo<n>.wav"); 0 for none
  bool gameOver;   // no pair is left: the game-end step runs now, once
};

// The pop sound's turn passes whether it is heard or not: popSound is 0 with the sound off.
Destruction DestroyBlock(GameState& game, const Settings& settings);
void SettleBoard(GameState& game);
void FeedColumn(GameState& game);
int CountPairs(const GameState& game);
