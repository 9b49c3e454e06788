#include "rules/game_record.h"

#include "rules/board_click.h"
#include "rules/settings.h"
#include "rules/undo.h"

void StartDeal(GameState& game, uint32_t deal, GameMode mode) {
  SeedRandom(game, deal);
  game.mode = mode;
  NewBoard(game);
  game.score = 0;
  game.undoScore = 0;
  ClearSelection(game);
}

uint8_t CellAction(int row, int column) { return static_cast<uint8_t>(row * BoardSize + column); }

bool PlayAction(GameState& game, uint8_t action) {
  if (action == UndoAction) {
    UndoLastAction(game);
    return true;
  }
  if (action >= CellCount) {
    ClearSelection(game);
    return false;
  }
  game.lastRow = action / BoardSize;
  game.lastColumn = action % BoardSize;
  if (game.board[game.lastRow][game.lastColumn] == 0) {
    ClearSelection(game);
    return false;
  }
  int count = SelectBlock(game);  // clears the mask itself when the cell lights nothing
  if (count == 0) return false;
  game.selectionValue = count * (count - 1);
  static const Settings soundOff{};
  DestroyBlock(game, soundOff);
  return true;
}

size_t ReplayRecord(GameState& game, uint32_t deal, GameMode mode, const uint8_t* actions, size_t count) {
  StartDeal(game, deal, mode);
  size_t played = 0;
  while (played < count && PlayAction(game, actions[played])) played++;
  return played;
}
