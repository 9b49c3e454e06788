#include "rules/settling.h"

#include "rules/settings.h"

Destruction DestroyBlock(GameState& game, const Settings& settings) {
  // The two pop sounds alternate over all destructions, heard or not.
  const int popSound = settings.soundOn != 0 ? game.popSoundIndex : 0;
  game.popSoundIndex++;
  if (game.popSoundIndex == 3) game.popSoundIndex = 1;
  game.undoScore = game.score;
  game.score += game.selectionValue;
  game.selectionValue = 0;
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++) {
      game.undoBoard[r][c] = game.board[r][c];
      if (game.selectionMask[r][c] != 0) game.board[r][c] = 0;
      game.shownBoard[r][c] = game.board[r][c];
      game.selectionMask[r][c] = 0;
    }
  SettleBoard(game);
  return Destruction{true, popSound, CountPairs(game) == 0};
}

// Packs the filled cells of a line of the board towards its last cell, keeping their order:
// each empty cell past the first filled one pulls everything before it on by one.
// A line whose first eleven cells are empty is left as it is.
static void PackTowardsEnd(int32_t* const line[BoardSize]) {
  int first = 0;
  while (first < BoardSize - 1 && *line[first] == 0) first++;
  if (first == BoardSize - 1) return;
  for (int i = first; i < BoardSize; i++) {
    if (*line[i] != 0) continue;
    for (int k = i; k > 0; k--) *line[k] = *line[k - 1];
    *line[0] = 0;
  }
}

// Cells fall to the bottom of their column.
static void FallColumn(GameState& game, int c) {
  int32_t* column[BoardSize];
  for (int r = 0; r < BoardSize; r++) column[r] = &game.board[r][c];
  PackTowardsEnd(column);
}

// Cells slide to the right end of their row.
static void SlideRow(GameState& game, int r) {
  int32_t* row[BoardSize];
  for (int c = 0; c < BoardSize; c++) row[c] = &game.board[r][c];
  PackTowardsEnd(row);
}

// Column 0 takes the waiting row and a new one is drawn, when the bottom-left cell is empty.
static bool FeedWaitingRow(GameState& game) {
  if (game.board[BoardSize - 1][0] != 0) return false;
  for (int r = 0; r < BoardSize; r++) game.board[r][0] = game.nextRow[r];
  for (int i = 0; i < BoardSize; i++) {
    game.nextRow[i] = NextRandom(game) % 5;
    if (NextRandom(game) % 2 != 0) game.nextRow[i] = 0;
  }
  return true;
}

// Fall, slide, show, feed, and again until a feed finds the bottom-left cell filled:
// FeedColumn and SettleBoard alternate, written as a loop so the stack stays flat.
void SettleBoard(GameState& game) {
  do {
    for (int c = 0; c < BoardSize; c++) FallColumn(game, c);
    if (game.mode == CrazyShift)
      for (int r = 0; r < BoardSize; r++) SlideRow(game, r);
    for (int r = 0; r < BoardSize; r++)
      for (int c = 0; c < BoardSize; c++) game.shownBoard[r][c] = game.board[r][c];
  } while (game.mode == CrazyShift && FeedWaitingRow(game));
}

void FeedColumn(GameState& game) {
  if (FeedWaitingRow(game)) SettleBoard(game);
}

int CountPairs(const GameState& game) {
  int count = 0;
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++) {
      int32_t colour = game.board[r][c];
      if (colour == 0) continue;
      if (r > 0 && game.board[r - 1][c] == colour) count++;
      if (r < BoardSize - 1 && game.board[r + 1][c] == colour) count++;
      if (c > 0 && game.board[r][c - 1] == colour) count++;
      if (c < BoardSize - 1 && game.board[r][c + 1] == colour) count++;
    }
  return count;
}
