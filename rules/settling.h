// Destroying the highlighted block, letting the board settle, detecting the end.
#pragma once

void DestroyBlock();
void SettleBoard();
void FeedColumn();
int CountPairs();
