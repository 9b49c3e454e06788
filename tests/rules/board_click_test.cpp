#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rules/board_click.h"
#include "rules/game_state.h"
#include "tests/rules/rules_fixture.h"

using BoardClick = RulesTest;

// The chessboard with the given cells in colour 1.
static void PlaceBlock(const std::vector<std::pair<int, int>>& cells) {
  std::vector<std::string> rows = Chessboard();
  for (const auto& cell : cells) rows[cell.first][cell.second] = '1';
  PlaceBoard(rows);
}

static int CountMarked() {
  int count = 0;
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++) count += game.selectionMask[r][c] != 0;
  return count;
}

TEST_F(BoardClick, FindsTheCellAtEveryEdgeOfTheBoard) {
  struct Case {
    int x, y;
    bool onBoard;
    int row, column;
  };
  const Case cases[] = {
      {4, 100, false, 0, 0},    {5, 100, true, 2, 0},     {24, 100, true, 2, 0},
      {25, 100, true, 2, 1},    {244, 100, true, 2, 11},  {245, 100, false, 0, 0},
      {100, 57, false, 0, 0},   {100, 58, true, 0, 4},    {100, 74, true, 0, 4},
      {100, 75, true, 1, 4},    {100, 293, true, 11, 4},  {100, 294, false, 0, 0},
      {5, 58, true, 0, 0},      {244, 293, true, 11, 11}, {-20, -20, false, 0, 0},
      {4000, 4000, false, 0, 0},
  };
  PlaceBoard(Chessboard());
  for (const Case& c : cases) {
    game.lastRow = 7;
    game.lastColumn = 7;
    ActOnDestruction(ClickBoardAt(game, settings, c.x, c.y));
    const int row = c.onBoard ? c.row : 7, column = c.onBoard ? c.column : 7;
    EXPECT_EQ(row, game.lastRow) << "x " << c.x << " y " << c.y;
    EXPECT_EQ(column, game.lastColumn) << "x " << c.x << " y " << c.y;
  }
}

TEST_F(BoardClick, BlockOfNCellsIsWorthNTimesNMinusOne) {
  for (int n : {2, 3, 4, 5, 10}) {
    std::vector<std::pair<int, int>> cells;
    for (int c = 0; c < n; c++) cells.push_back({6, c});
    PlaceBlock(cells);
    ClickCell(6, n - 1);
    EXPECT_EQ(n * (n - 1), game.selectionValue) << n << " cells";
    std::vector<std::string> shown = Chessboard(), mask = NoMarks();
    for (int c = 0; c < n; c++) {
      shown[6][c] = 'A';
      mask[6][c] = '1';
    }
    EXPECT_EQ(shown, BoardRows(game.shownBoard)) << n << " cells";
    EXPECT_EQ(mask, BoardRows(game.selectionMask)) << n << " cells";
  }
}

TEST_F(BoardClick, LoneCellHighlightsNothingAndDropsTheOldHighlight) {
  PlaceBlock({{3, 3}, {3, 4}});
  ClickCell(3, 3);
  ASSERT_EQ(2, game.selectionValue);
  ClickCell(8, 8);
  EXPECT_EQ(0, game.selectionValue);
  EXPECT_EQ(NoMarks(), BoardRows(game.selectionMask));
  EXPECT_EQ(BoardRows(game.board), BoardRows(game.shownBoard));
}

TEST_F(BoardClick, AnotherBlockReplacesTheHighlight) {
  std::vector<std::string> rows = Chessboard();
  rows[3][3] = rows[3][4] = '1';
  rows[9][1] = rows[10][1] = rows[11][1] = '4';
  PlaceBoard(rows);
  ClickCell(3, 4);
  ClickCell(11, 1);
  EXPECT_EQ(6, game.selectionValue);
  std::vector<std::string> mask = NoMarks();
  mask[9][1] = mask[10][1] = mask[11][1] = '4';
  EXPECT_EQ(mask, BoardRows(game.selectionMask));
  rows[9][1] = rows[10][1] = rows[11][1] = 'D';
  EXPECT_EQ(rows, BoardRows(game.shownBoard));
}

TEST_F(BoardClick, EmptyCellOrOffTheBoardClearsTheHighlight) {
  for (std::pair<int, int> click : {std::pair<int, int>{15, 65}, std::pair<int, int>{4, 100}}) {
    std::vector<std::string> rows = Chessboard();
    rows[0][0] = '0';
    rows[5][5] = rows[5][6] = '1';
    PlaceBoard(rows);
    ClickCell(5, 5);
    ASSERT_EQ(2, game.selectionValue);
    ActOnDestruction(ClickBoardAt(game, settings, click.first, click.second));
    EXPECT_EQ(0, game.selectionValue) << click.first << "," << click.second;
    EXPECT_EQ(NoMarks(), BoardRows(game.selectionMask));
    EXPECT_EQ(rows, BoardRows(game.shownBoard));
  }
}

TEST_F(BoardClick, ClickOnAnyCellOfTheHighlightDestroysTheWholeBlock) {
  const std::vector<std::pair<int, int>> block = {{2, 5}, {3, 5}, {4, 5}, {4, 6}, {4, 7}};
  for (const auto& target : block) {
    PlaceBlock(block);
    game.score = 0;
    ClickCell(2, 5);
    ASSERT_EQ(20, game.selectionValue);
    ClickCell(target.first, target.second);
    EXPECT_EQ(20, game.score);
    EXPECT_EQ(NoMarks(), BoardRows(game.selectionMask));
    int colourOneLeft = 0;
    for (int r = 0; r < BoardSize; r++)
      for (int c = 0; c < BoardSize; c++) colourOneLeft += game.board[r][c] == 1;
    EXPECT_EQ(0, colourOneLeft) << "clicked " << target.first << "," << target.second;
  }
}

// Rows 11, 9 and 7 joined by (10, 0) and (8, 11): 38 cells winding up the board.
static void PlaceWindingBlock() {
  std::vector<std::pair<int, int>> cells = {{10, 0}, {8, 11}};
  for (int row : {7, 9, 11})
    for (int c = 0; c < BoardSize; c++) cells.push_back({row, c});
  PlaceBlock(cells);
}

TEST_F(BoardClick, PassesReachTwentyFourStepsUpOrLeft) {
  // From (11, 11) the far end (7, 0) lies 25 upward or leftward steps past the first.
  PlaceWindingBlock();
  ClickCell(11, 11);
  EXPECT_EQ(37, CountMarked());
  EXPECT_EQ(0, game.selectionMask[7][0]);
  EXPECT_EQ(1, game.selectionMask[7][1]);
  EXPECT_EQ(1332, game.selectionValue);
  EXPECT_EQ(1, game.shownBoard[7][0]);

  // From (7, 0) the only steps against the passes are the eleven along row 9.
  PlaceWindingBlock();
  ClickCell(7, 0);
  EXPECT_EQ(38, CountMarked());
  EXPECT_EQ(1406, game.selectionValue);
}

TEST_F(BoardClick, CellsOutOfReachStayAfterTheDestruction) {
  PlaceWindingBlock();
  ClickCell(11, 11);
  ClickCell(11, 11);
  EXPECT_EQ(1332, game.score);
  // (7, 0) falls onto what was (8, 0), the one cell of column 0 below it that stays.
  EXPECT_EQ(1, game.board[10][0]);
  int colourOneLeft = 0;
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++) colourOneLeft += game.board[r][c] == 1;
  EXPECT_EQ(1, colourOneLeft);
}
