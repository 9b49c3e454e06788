#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/board_click.h"
#include "rules/game_state.h"
#include "rules/settling.h"
#include "tests/rules/rules_fixture.h"

using Settling = RulesTest;

static const std::string EmptyLine(BoardSize, '0');

// The waiting row that the next feed will draw, from the generator as it stands now.
static std::vector<int32_t> NextDrawnRow() {
  std::vector<int32_t> row(BoardSize);
  for (int i = 0; i < BoardSize; i++) {
    row[i] = NextRandom(game) % 5;
    if (NextRandom(game) % 2 != 0) row[i] = 0;
  }
  return row;
}

TEST_F(Settling, DestructionScoresAndKeepsTheUndoCopy) {
  std::vector<std::string> rows = Chessboard();
  rows[11][0] = rows[11][1] = rows[11][2] = rows[10][2] = '1';
  PlaceBoard(rows);
  game.score = 100;
  ClickCell(11, 0);
  ASSERT_EQ(12, game.selectionValue);
  ClickCell(10, 2);
  EXPECT_EQ(112, game.score);
  EXPECT_EQ(100, game.undoScore);
  EXPECT_EQ(0, game.selectionValue);
  EXPECT_EQ(rows, BoardRows(game.undoBoard));
  EXPECT_EQ(BoardRows(game.board), BoardRows(game.shownBoard));
  EXPECT_EQ(NoMarks(), BoardRows(game.selectionMask));
  // Columns 0 and 1 drop one row, column 2 two rows.
  std::vector<std::string> expected = rows;
  for (int c = 0; c < 3; c++) {
    const int lost = c == 2 ? 2 : 1;
    for (int r = BoardSize - 1; r >= 0; r--) expected[r][c] = r >= lost ? rows[r - lost][c] : '0';
  }
  EXPECT_EQ(expected, BoardRows(game.board));
}

TEST_F(Settling, CellsFallWithinTheirColumnInOrder) {
  struct Case {
    const char* before;  // column 5, top first
    const char* after;
  };
  const Case cases[] = {
      {"000000002030", "000000000023"}, {"000000000001", "000000000001"},
      {"000000000000", "000000000000"}, {"100000000000", "000000000001"},
      {"120003004000", "000000001234"}, {"123412341234", "123412341234"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> rows(BoardSize, EmptyLine);
    for (int r = 0; r < BoardSize; r++) rows[r][5] = c.before[r];
    PlaceBoard(rows);
    SettleBoard(game);
    std::vector<std::string> expected(BoardSize, EmptyLine);
    for (int r = 0; r < BoardSize; r++) expected[r][5] = c.after[r];
    EXPECT_EQ(expected, BoardRows(game.board)) << c.before;
    EXPECT_EQ(expected, BoardRows(game.shownBoard)) << c.before;
  }
}

TEST_F(Settling, CrazyShiftSlidesRowsRightAndNormalDoesNot) {
  struct Case {
    const char* before;  // row 0, above a full board
    const char* crazyShift;
  };
  const Case cases[] = {
      {"100200000003", "000000000123"}, {"000000000001", "000000000001"},
      {"000000000000", "000000000000"}, {"000000000010", "000000000001"},
      {"120000000000", "000000000012"}, {"123412341234", "123412341234"},
  };
  for (GameMode mode : {Normal, CrazyShift})
    for (const Case& c : cases) {
      std::vector<std::string> rows = Chessboard();
      rows[0] = c.before;
      game.mode = mode;
      PlaceBoard(rows);
      SettleBoard(game);
      rows[0] = mode == CrazyShift ? c.crazyShift : c.before;
      EXPECT_EQ(rows, BoardRows(game.board)) << c.before << " mode " << mode;
      EXPECT_EQ(rows, BoardRows(game.shownBoard)) << c.before << " mode " << mode;
    }
}

TEST_F(Settling, NormalGameMakesNoDrawsAndLeavesAnEmptyColumnEmpty) {
  std::vector<std::string> rows = Chessboard();
  for (int r = 0; r < BoardSize; r++) rows[r][0] = '1';
  PlaceBoard(rows);
  SeedRandom(game, 99);
  const int firstDraw = NextRandom(game);
  SeedRandom(game, 99);
  ClickCell(0, 0);
  ClickCell(5, 0);
  EXPECT_EQ(132, game.score);
  for (int r = 0; r < BoardSize; r++) rows[r][0] = '0';
  EXPECT_EQ(rows, BoardRows(game.board));
  EXPECT_EQ(std::vector<int32_t>(BoardSize, 0), RowCells(game.nextRow));
  EXPECT_EQ(firstDraw, NextRandom(game));
}

// Column 0 all colour 1 beside a full chessboard, in a CrazyShift game: destroying it
// leaves only column 0 to be fed.
static void PlaceFeedableColumn(const std::vector<int32_t>& waitingRow) {
  std::vector<std::string> rows = Chessboard();
  for (int r = 0; r < BoardSize; r++) rows[r][0] = '1';
  game.mode = CrazyShift;
  PlaceBoard(rows);
  for (int i = 0; i < BoardSize; i++) game.nextRow[i] = waitingRow[i];
}

TEST_F(Settling, EmptiedColumnZeroTakesTheWaitingRow) {
  const std::vector<int32_t> waitingRow = {0, 4, 0, 0, 1, 0, 0, 0, 0, 0, 0, 4};
  PlaceFeedableColumn(waitingRow);
  SeedRandom(game, 5);
  const std::vector<int32_t> drawn = NextDrawnRow();
  const int drawAfterFeed = NextRandom(game);
  SeedRandom(game, 5);

  ClickCell(0, 0);
  ClickCell(0, 0);
  EXPECT_EQ(132, game.score);
  EXPECT_EQ("000000000414", ColumnText(0));
  std::vector<std::string> expected = Chessboard();
  for (int r = 0; r < BoardSize; r++) expected[r][0] = ColumnText(0)[r];
  EXPECT_EQ(expected, BoardRows(game.board));
  EXPECT_EQ(expected, BoardRows(game.shownBoard));
  // One feed: 24 draws, and the row shown below the board is the one just drawn.
  EXPECT_EQ(drawn, RowCells(game.nextRow));
  EXPECT_EQ(drawAfterFeed, NextRandom(game));
}

TEST_F(Settling, WaitingRowOfZerosBringsNothingAndTheFeedGoesOn) {
  PlaceFeedableColumn(std::vector<int32_t>(BoardSize, 0));
  SeedRandom(game, 5);
  const std::vector<int32_t> second = NextDrawnRow();
  const std::vector<int32_t> third = NextDrawnRow();
  ASSERT_NE("000000000000", FallenText(second));
  SeedRandom(game, 5);

  ClickCell(0, 0);
  ClickCell(0, 0);
  EXPECT_EQ(FallenText(second), ColumnText(0));
  EXPECT_EQ(third, RowCells(game.nextRow));
  std::vector<std::string> expected = Chessboard();
  for (int r = 0; r < BoardSize; r++) expected[r][0] = ColumnText(0)[r];
  EXPECT_EQ(expected, BoardRows(game.board));
}

TEST_F(Settling, FeedColumnDoesNothingWhileTheBottomLeftCellIsFilled) {
  game.mode = CrazyShift;
  PlaceBoard(Chessboard());
  game.nextRow[3] = 2;
  SeedRandom(game, 5);
  const int firstDraw = NextRandom(game);
  SeedRandom(game, 5);
  FeedColumn(game);
  EXPECT_EQ(Chessboard(), BoardRows(game.board));
  EXPECT_EQ(2, game.nextRow[3]);
  EXPECT_EQ(firstDraw, NextRandom(game));
}

// Plays whole games by destroying the first block found, checking the board after each move.
static void PlayOut(GameMode mode, uint32_t seed) {
  game.mode = mode;
  SeedRandom(game, seed);
  NewBoard(game);
  for (int move = 0; move < 200 && CountPairs(game) > 0; move++) {
    int row = -1, column = -1;
    for (int r = 0; r < BoardSize && row < 0; r++)
      for (int c = 0; c + 1 < BoardSize; c++)
        if (game.board[r][c] != 0 && game.board[r][c] == game.board[r][c + 1]) {
          row = r;
          column = c;
          break;
        }
    if (row < 0)
      for (int r = 0; r + 1 < BoardSize && row < 0; r++)
        for (int c = 0; c < BoardSize; c++)
          if (game.board[r][c] != 0 && game.board[r][c] == game.board[r + 1][c]) {
            row = r;
            column = c;
            break;
          }
    ASSERT_GE(row, 0) << "CountPairs saw a pair that is not there";
    ClickCell(row, column);
    ASSERT_GE(game.selectionValue, 2);
    ClickCell(row, column);

    for (int r = 0; r < BoardSize; r++)
      for (int c = 0; c < BoardSize; c++) {
        const bool filled = game.board[r][c] != 0;
        const bool emptyBelow = r + 1 < BoardSize && game.board[r + 1][c] == 0;
        const bool emptyRight = c + 1 < BoardSize && game.board[r][c + 1] == 0;
        ASSERT_FALSE(filled && emptyBelow) << "floating cell";
        ASSERT_FALSE(mode == CrazyShift && filled && emptyRight) << "row not packed right";
        ASSERT_FALSE(mode == CrazyShift && r == BoardSize - 1 && !filled) << "bottom row not full";
        ASSERT_EQ(game.board[r][c], game.shownBoard[r][c]);
      }
  }
}

TEST_F(Settling, WholeGamesKeepTheBoardSettled) {
  for (uint32_t seed = 1; seed <= 20; seed++) {
    SCOPED_TRACE(seed);
    PlayOut(Normal, seed);
    PlayOut(CrazyShift, seed);
  }
}

TEST_F(Settling, CountPairsCountsEachPairFromBothSides) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int pairs;
  };
  std::vector<std::string> onePair = Chessboard(), line = Chessboard(), square = Chessboard();
  onePair[4][7] = onePair[5][7] = '1';
  line[0][0] = line[0][1] = line[0][2] = '4';
  square[10][10] = square[10][11] = square[11][10] = square[11][11] = '1';
  std::vector<std::string> emptyBoard(BoardSize, EmptyLine);
  const Case cases[] = {
      {"chessboard", Chessboard(), 0}, {"one pair", onePair, 2},  {"line of three", line, 4},
      {"square", square, 8},           {"empty board", emptyBoard, 0},
  };
  for (const Case& c : cases) {
    PlaceBoard(c.rows);
    EXPECT_EQ(c.pairs, CountPairs(game)) << c.name;
  }
}
