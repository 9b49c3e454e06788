#include <gtest/gtest.h>

#include <vector>

#include "rules/board_click.h"
#include "rules/game_state.h"
#include "storage/settings.h"
#include "tests/rules/rules_fixture.h"

TEST(Random, FirstDrawsAfterSeedOne) {
  SeedRandom(game, 1);
  EXPECT_EQ(41, NextRandom(game));
  EXPECT_EQ(18467, NextRandom(game));
  EXPECT_EQ(6334, NextRandom(game));
  EXPECT_EQ(26500, NextRandom(game));
}

TEST(Random, StaysWithinFifteenBitsAcrossTheWholeState) {
  for (uint32_t seed : {0u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    SeedRandom(game, seed);
    for (int i = 0; i < 1000; i++) {
      int draw = NextRandom(game);
      ASSERT_GE(draw, 0);
      ASSERT_LE(draw, 32767);
    }
  }
}

using Deal = RulesTest;

static std::vector<int32_t> Column(const Board& board, int c) {
  std::vector<int32_t> cells;
  for (int r = 0; r < BoardSize; r++) cells.push_back(board[r][c]);
  return cells;
}

TEST_F(Deal, SeedZeroInBothModes) {
  const std::vector<int32_t> column0 = {3, 4, 3, 2, 4, 2, 2, 2, 3, 1, 2, 1};
  const std::vector<int32_t> row0 = {3, 3, 2, 4, 3, 3, 4, 4, 1, 3, 1, 3};

  game.mode = CrazyShift;
  SeedRandom(game, 0);
  NewBoard(game);
  EXPECT_EQ(column0, Column(game.board, 0));
  EXPECT_EQ(row0, RowCells(game.board[0]));
  EXPECT_EQ((std::vector<int32_t>{0, 0, 2, 2, 0, 0, 1, 0, 0, 4, 4, 1}), RowCells(game.nextRow));
  const std::vector<std::string> crazyBoard = BoardRows(game.board);

  game.mode = Normal;
  SeedRandom(game, 0);
  NewBoard(game);
  EXPECT_EQ(crazyBoard, BoardRows(game.board));
  EXPECT_EQ(std::vector<int32_t>(BoardSize, 0), RowCells(game.nextRow));
}

TEST_F(Deal, MakesExactly168DrawsInEitherMode) {
  SeedRandom(game, 7);
  for (int i = 0; i < 168; i++) NextRandom(game);
  const int draw169 = NextRandom(game);
  for (GameMode mode : {Normal, CrazyShift}) {
    game.mode = mode;
    SeedRandom(game, 7);
    NewBoard(game);
    EXPECT_EQ(draw169, NextRandom(game)) << "mode " << mode;
  }
}

TEST_F(Deal, CopiesTheBoardAndLeavesScoreAndSelectionAlone) {
  PlaceBoard(Chessboard());
  game.board[5][5] = game.board[5][6] = 1;
  ClickCell(5, 5);
  game.score = 50;
  game.undoScore = 40;
  const std::vector<std::string> mask = BoardRows(game.selectionMask);

  NewBoard(game);
  EXPECT_EQ(BoardRows(game.board), BoardRows(game.shownBoard));
  EXPECT_EQ(BoardRows(game.board), BoardRows(game.undoBoard));
  EXPECT_EQ(mask, BoardRows(game.selectionMask));
  EXPECT_EQ(2, game.selectionValue);
  EXPECT_EQ(50, game.score);
  EXPECT_EQ(40, game.undoScore);
}

TEST_F(Deal, NewGameTakesThePendingModeAndDropsTheHighlight) {
  PlaceBoard(Chessboard());
  game.board[5][5] = game.board[5][6] = 1;
  ClickCell(5, 5);
  ASSERT_EQ(2, game.selectionValue);
  game.score = 50;
  game.undoScore = 40;
  settings.pendingMode = CrazyShift;

  SeedRandom(game, 0);
  StartNewGame(game, settings);
  EXPECT_EQ(CrazyShift, game.mode);
  EXPECT_EQ((std::vector<int32_t>{0, 0, 2, 2, 0, 0, 1, 0, 0, 4, 4, 1}), RowCells(game.nextRow));
  EXPECT_EQ(0, game.score);
  EXPECT_EQ(0, game.undoScore);
  EXPECT_EQ(0, game.selectionValue);
  EXPECT_EQ(BoardRows(game.board), BoardRows(game.shownBoard));
  EXPECT_EQ(NoMarks(), BoardRows(game.selectionMask));

  // Where the old block lay, a click now selects on the new board instead of destroying.
  const std::vector<std::string> dealt = BoardRows(game.board);
  ClickCell(5, 5);
  EXPECT_EQ(dealt, BoardRows(game.board));
  EXPECT_EQ(0, game.score);
}
