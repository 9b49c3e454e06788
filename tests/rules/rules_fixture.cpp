#include "tests/rules/rules_fixture.h"

#include <cstring>

#include "data_folder/data_folder.h"
#include "rules/board_click.h"
#include "storage/settings.h"
#include "tests/support/platform_recorder.h"

void RulesTest::SetUp() {
  game = GameState{};
  settings.pendingMode = Normal;
  settings.soundOn = 1;
  strcpy(dataDir, TestDataDir);
  ResetPlatformRecorder();
  SeedRandom(game, 12345);
}

void PlaceBoard(const std::vector<std::string>& rows) {
  ASSERT_EQ(static_cast<size_t>(BoardSize), rows.size());
  for (int r = 0; r < BoardSize; r++) {
    ASSERT_EQ(static_cast<size_t>(BoardSize), rows[r].size()) << "row " << r;
    for (int c = 0; c < BoardSize; c++) {
      game.board[r][c] = rows[r][c] - '0';
      game.undoBoard[r][c] = game.board[r][c];
    }
  }
  ClearSelection(game);
}

std::vector<std::string> Chessboard() {
  std::vector<std::string> rows(BoardSize, std::string(BoardSize, '0'));
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++) rows[r][c] = (r + c) % 2 == 0 ? '2' : '3';
  return rows;
}

std::vector<std::string> BoardRows(const Board& board) {
  std::vector<std::string> rows(BoardSize, std::string(BoardSize, '0'));
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++) {
      int32_t value = board[r][c];
      if (value >= 0 && value <= 9)
        rows[r][c] = static_cast<char>('0' + value);
      else if (value % 10 == 0 && value >= 10 && value <= 40)
        rows[r][c] = static_cast<char>('A' + value / 10 - 1);
      else
        rows[r][c] = '?';
    }
  return rows;
}

std::vector<int32_t> RowCells(const int32_t* cells) { return std::vector<int32_t>(cells, cells + BoardSize); }

std::string ColumnText(int c) {
  std::string cells;
  for (int r = 0; r < BoardSize; r++) cells += static_cast<char>('0' + game.board[r][c]);
  return cells;
}

std::string FallenText(const std::vector<int32_t>& waitingRow) {
  std::string filled;
  for (int32_t cell : waitingRow)
    if (cell != 0) filled += static_cast<char>('0' + cell);
  return std::string(BoardSize - filled.size(), '0') + filled;
}

std::vector<std::string> NoMarks() { return std::vector<std::string>(BoardSize, std::string(BoardSize, '0')); }

void ClickCell(int row, int column) { ActOnDestruction(ClickBoardAt(game, settings, 15 + 20 * column, 65 + 20 * row)); }
