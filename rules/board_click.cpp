#include "rules/board_click.h"

#include "rules/board_layout.h"

// The top three pixel rows of row 0 and the bottom one of row 11 do not count as the board.
constexpr int ClickTop = 58;
constexpr int ClickBottom = 293;
constexpr int ClickRight = BoardLeft + BoardSize * CellSize - 1;

// The passes reach a cell through at most 24 upward or leftward steps after the first.
constexpr int MarkingPasses = 25;

Destruction ClickBoardAt(GameState& game, const Settings& settings, int x, int y) {
  if (x < BoardLeft || x > ClickRight || y < ClickTop || y > ClickBottom) {
    ClearSelection(game);
    return Destruction{};
  }
  game.lastColumn = (x - BoardLeft) / CellSize;
  game.lastRow = (y - BoardTop) / CellSize;
  if (game.selectionMask[game.lastRow][game.lastColumn] != 0) return DestroyBlock(game, settings);
  if (game.board[game.lastRow][game.lastColumn] == 0) {
    ClearSelection(game);
  } else {
    int count = SelectBlock(game);
    game.selectionValue = count * (count - 1);
  }
  return Destruction{};
}

int SelectBlock(GameState& game) {
  const int32_t colour = game.board[game.lastRow][game.lastColumn];
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++) {
      game.selectionMask[r][c] = 0;
      game.shownBoard[r][c] = game.board[r][c];
    }
  game.selectionMask[game.lastRow][game.lastColumn] = colour;

  // Marks are made in place, so a pass carries them down and right at once
  // and one step up or left per pass.
  static const int neighbourSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};  // below, above, right, left
  int matches = 0;
  for (int pass = 0; pass < MarkingPasses; pass++)
    for (int r = 0; r < BoardSize; r++)
      for (int c = 0; c < BoardSize; c++) {
        if (game.board[r][c] != colour) continue;
        for (const int* step : neighbourSteps) {
          int nr = r + step[0], nc = c + step[1];
          if (nr < 0 || nr >= BoardSize || nc < 0 || nc >= BoardSize) continue;
          if (game.selectionMask[nr][nc] == colour) {
            game.selectionMask[r][c] = colour;
            matches++;
          }
        }
      }

  if (matches < 2) {
    for (int r = 0; r < BoardSize; r++)
      for (int c = 0; c < BoardSize; c++) game.selectionMask[r][c] = 0;
    return 0;
  }
  int count = 0;
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++)
      if (game.selectionMask[r][c] == colour) {
        game.shownBoard[r][c] *= 10;
        count++;
      }
  return count;
}
