// A fresh game for each rules test, and boards written as text.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/game_state.h"
#include "tests/support/platform_recorder.h"
#include "tests/support/temp_dir.h"

constexpr char TestDataDir[] = "C:\\Gribouk\\Data\\";

class RulesTest : public ::testing::Test {
 protected:
  // The game as at program start, sound on, an empty recorder and a known seed.
  void SetUp() override;

  TempDir workingDir;  // a game end writes the high-score file here
};

// Twelve strings of twelve digits, row 0 first; the board is then as if just dealt.
void PlaceBoard(const std::vector<std::string>& rows);
// Colours 2 and 3 alternating, so no two neighbours match.
std::vector<std::string> Chessboard();
// A cell as its digit; a highlighted 10, 20, 30, 40 as 'A', 'B', 'C', 'D'; anything else as '?'.
std::vector<std::string> BoardRows(const Board& board);

// Twelve cells as a list, and column c of the board as digits from the top.
std::vector<int32_t> RowCells(const int32_t* cells);
std::string ColumnText(int c);
// Where a waiting row ends up in an empty column 0: its colours at the bottom, in order.
std::string FallenText(const std::vector<int32_t>& waitingRow);
// A selection mask with nothing in it, as BoardRows gives it.
std::vector<std::string> NoMarks();

// A click in the middle of cell (row, column), acted on as a front end does.
void ClickCell(int row, int column);
