#include "rules/game_record.h"

#include "rules/board_click.h"
#include "rules/settling.h"
#include "rules/undo.h"

void StartDeal(uint32_t deal, GameMode mode) {
  SeedRandom(deal);
  game.mode = mode;
  NewBoard();
  game.score = 0;
  game.undoScore = 0;
  ClearSelection();
}

uint8_t CellAction(int row, int column) { return static_cast<uint8_t>(row * BoardSize + column); }

bool PlayAction(uint8_t action) {
  if (action == UndoAction) {
    UndoLastAction();
    return true;
  }
  if (action >= CellCount) {
    ClearSelection();
    return false;
  }
  game.lastRow = action / BoardSize;
  game.lastColumn = action % BoardSize;
  if (game.board[game.lastRow][game.lastColumn] == 0) {
    ClearSelection();
    return false;
  }
  int count = SelectBlock();  // clears the mask itself when the cell lights nothing
  if (count == 0) return false;
  game.selectionValue = count * (count - 1);
  NextPopSound();
  RemoveSelectedBlock();
  return true;
}
