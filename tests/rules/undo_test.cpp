#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/game_state.h"
#include "rules/undo.h"
#include "storage/settings.h"
#include "tests/rules/rules_fixture.h"

using Undo = RulesTest;

// A chessboard with two separate blocks: colour 1 at (0, 0)-(0, 1), colour 4 down column 11 rows 9-11.
static std::vector<std::string> TwoBlocks() {
  std::vector<std::string> rows = Chessboard();
  rows[0][0] = rows[0][1] = '1';
  rows[9][11] = rows[10][11] = rows[11][11] = '4';
  return rows;
}

TEST_F(Undo, BeforeAnyDestructionKeepsTheDealAndScoreZero) {
  PlaceBoard(TwoBlocks());
  ClickCell(0, 0);
  ClickCell(0, 0);
  ASSERT_EQ(2, game.score);
  StartNewGame(game, settings);
  const std::vector<std::string> dealt = BoardRows(game.board);
  UndoLastAction(game);
  EXPECT_EQ(dealt, BoardRows(game.board));
  EXPECT_EQ(0, game.score);
}

TEST_F(Undo, TwiceGivesTheSameBoardAndScoreAndLeavesTheRestAlone) {
  game.mode = CrazyShift;
  PlaceBoard(TwoBlocks());
  game.score = 30;
  ClickCell(0, 0);
  ClickCell(0, 1);
  ASSERT_EQ(32, game.score);
  const std::vector<std::string> undoBoard = BoardRows(game.undoBoard);
  const std::vector<int32_t> nextRow = RowCells(game.nextRow);
  const int32_t popSoundIndex = game.popSoundIndex;
  SeedRandom(game, 77);
  const int nextDraw = NextRandom(game);
  SeedRandom(game, 77);

  for (int undo = 0; undo < 2; undo++) {
    UndoLastAction(game);
    EXPECT_EQ(TwoBlocks(), BoardRows(game.board)) << "undo " << undo;
    EXPECT_EQ(TwoBlocks(), BoardRows(game.shownBoard)) << "undo " << undo;
    EXPECT_EQ(30, game.score) << "undo " << undo;
  }
  EXPECT_EQ(undoBoard, BoardRows(game.undoBoard));
  EXPECT_EQ(30, game.undoScore);
  EXPECT_EQ(nextRow, RowCells(game.nextRow));
  EXPECT_EQ(popSoundIndex, game.popSoundIndex);
  EXPECT_EQ(CrazyShift, game.mode);
  EXPECT_EQ(0, game.lastRow);
  EXPECT_EQ(1, game.lastColumn);
  EXPECT_EQ(nextDraw, NextRandom(game));
}

TEST_F(Undo, AfterTwoDestructionsOnlyTheSecondIsTakenBack) {
  PlaceBoard(TwoBlocks());
  ClickCell(0, 0);
  ClickCell(0, 0);
  const std::vector<std::string> afterFirst = BoardRows(game.board);
  ClickCell(11, 11);
  ClickCell(11, 11);
  ASSERT_EQ(8, game.score);
  UndoLastAction(game);
  EXPECT_EQ(afterFirst, BoardRows(game.board));
  EXPECT_EQ(2, game.score);
}

TEST_F(Undo, DropsTheHighlightAndTheNextClickSelectsAgain) {
  PlaceBoard(TwoBlocks());
  ClickCell(0, 0);
  ClickCell(0, 0);
  ClickCell(10, 11);
  ASSERT_EQ(6, game.selectionValue);
  UndoLastAction(game);
  EXPECT_EQ(0, game.selectionValue);
  EXPECT_EQ(NoMarks(), BoardRows(game.selectionMask));
  EXPECT_EQ(TwoBlocks(), BoardRows(game.shownBoard));

  ClickCell(10, 11);
  EXPECT_EQ(TwoBlocks(), BoardRows(game.board));
  EXPECT_EQ(6, game.selectionValue);
  EXPECT_EQ(0, game.score);
}

TEST_F(Undo, CrazyShiftFeedsAgainFromTheLastDrawnRow) {
  std::vector<std::string> rows = Chessboard();
  for (int r = 0; r < BoardSize; r++) rows[r][0] = '1';
  game.mode = CrazyShift;
  PlaceBoard(rows);
  const int32_t firstRow[BoardSize] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4};
  for (int i = 0; i < BoardSize; i++) game.nextRow[i] = firstRow[i];

  ClickCell(0, 0);
  ClickCell(0, 0);
  ASSERT_EQ(4, game.board[11][0]);
  const std::vector<int32_t> drawn = RowCells(game.nextRow);

  UndoLastAction(game);
  EXPECT_EQ(rows, BoardRows(game.board));
  EXPECT_EQ(drawn, RowCells(game.nextRow));

  ClickCell(0, 0);
  ClickCell(0, 0);
  ASSERT_NE(std::string(BoardSize, '0'), FallenText(drawn)) << "pick another seed: the drawn row is all zeros";
  EXPECT_EQ(FallenText(drawn), ColumnText(0));
}
