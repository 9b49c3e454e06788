// A game's record: its deal, its mode and every action that changed the board, in order.
// Replaying the record from the deal gives the game again, board, score, generator and undo:
// in Décalage Fou an undo takes back the board but not the generator's draws, so only the
// exact sequence of actions gives the same columns.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rules/game_state.h"

// An action is one byte: the cell (row * BoardSize + column) whose click lit the block
// that was destroyed, or UndoAction.
constexpr int CellCount = BoardSize * BoardSize;
constexpr uint8_t UndoAction = 255;

// A new game of that deal in that mode, as "Nouveau Jeu" starts one; the settings stay.
void StartDeal(GameState& game, uint32_t deal, GameMode mode);

// Plays one action of a record: an undo, or the block the cell lights destroyed, silently;
// the game-end step is the replaying front end's to run, if it wants one. False for a cell off
// the board or one that lights no block; the board and score are then unchanged and nothing
// is selected.
bool PlayAction(GameState& game, uint8_t action);

// The record played on game from its deal: how many actions played, count when all did.
// Play stops at the first that does not, the game left as the actions before it made it.
size_t ReplayRecord(GameState& game, uint32_t deal, GameMode mode, const uint8_t* actions, size_t count);

// The action a destruction makes of the cell whose click lit the block.
uint8_t CellAction(int row, int column);
