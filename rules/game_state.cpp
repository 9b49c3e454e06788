#include "rules/game_state.h"

#include "rules/settings.h"

GAME_STORAGE GameState game = {{}, {}, {}, {}, {}, 0, 0, 0, Normal, 0, 0, 1};
GAME_STORAGE uint32_t dealNumber;

static GAME_STORAGE uint32_t randomState;

void SeedRandom(uint32_t seed) { randomState = seed; }

uint32_t RandomState() { return randomState; }

int NextRandom() {
  randomState = randomState * 214013u + 2531011u;
  return static_cast<int>((randomState >> 16) & 0x7FFF);
}

void NewBoard() {
  dealNumber = randomState;
  // Column by column, each from the top: draw k fills row k mod 12 of column k div 12.
  for (int c = 0; c < BoardSize; c++)
    for (int r = 0; r < BoardSize; r++) game.board[r][c] = NextRandom() % 4 + 1;
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++) {
      game.shownBoard[r][c] = game.board[r][c];
      game.undoBoard[r][c] = game.board[r][c];
    }
  // Both draws are made in either mode, so a Normal game advances the generator the same way.
  for (int i = 0; i < BoardSize; i++) {
    game.nextRow[i] = (NextRandom() % 5) * game.mode;
    if (NextRandom() % 2 != 0) game.nextRow[i] = 0;
  }
}

void ClearSelection() {
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++) {
      game.selectionMask[r][c] = 0;
      game.shownBoard[r][c] = game.board[r][c];
    }
  game.selectionValue = 0;
}

void StartNewGame() {
  game.mode = settings.pendingMode;
  NewBoard();
  game.score = 0;
  game.undoScore = 0;
  ClearSelection();
}
