// Destroying the highlighted block, letting the board settle, detecting the end.
#pragma once

void DestroyBlock();
// DestroyBlock's change of the game alone, without the sound and the game-end step:
// the score, the undo copy, the board cleared of the block and settled.
void RemoveSelectedBlock();
// The pop sound's turn passes on, as a destruction makes it, heard or not.
void NextPopSound();
void SettleBoard();
void FeedColumn();
int CountPairs();
