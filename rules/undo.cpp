#include "rules/undo.h"

// One level: the copy DestroyBlock took stays, so a second undo gives the same again.
void UndoLastAction(GameState& game) {
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++) game.board[r][c] = game.undoBoard[r][c];
  game.score = game.undoScore;
  ClearSelection(game);
}
