#include "rules/game_state.h"

#include "rules/settings.h"

void SeedRandom(GameState& game, uint32_t seed) { game.randomState = seed; }

int NextRandom(GameState& game) {
  game.randomState = game.randomState * 214013u + 2531011u;
  return static_cast<int>((game.randomState >> 16) & 0x7FFF);
}

void NewBoard(GameState& game) {
  game.dealNumber = game.randomState;
  // Column by column, each from the top: draw k fills row k mod 12 of column k div 12.
  for (int c = 0; c < BoardSize; c++)
    for (int r = 0; r < BoardSize; r++) game.board[r][c] = NextRandom(game) % 4 + 1;
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++) {
      game.shownBoard[r][c] = game.board[r][c];
      game.undoBoard[r][c] = game.board[r][c];
    }
  // Both draws are made in either mode, so a Normal game advances the generator the same way.
  for (int i = 0; i < BoardSize; i++) {
    game.nextRow[i] = (NextRandom(game) % 5) * game.mode;
    if (NextRandom(game) % 2 != 0) game.nextRow[i] = 0;
  }
}

void ClearSelection(GameState& game) {
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++) {
      game.selectionMask[r][c] = 0;
      game.shownBoard[r][c] = game.board[r][c];
    }
  game.selectionValue = 0;
}

void StartNewGame(GameState& game, const Settings& settings) {
  game.mode = settings.pendingMode;
  NewBoard(game);
  game.score = 0;
  game.undoScore = 0;
  ClearSelection(game);
}
