#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/game_state.h"
#include "rules/settling.h"
#include "rules/undo.h"
#include "storage/high_scores.h"
#include "tests/rules/rules_fixture.h"
#include "tests/support/platform_recorder.h"

// Tables all at score 0, so that any final score ranks and the end of a game shows in
// the recorder as one name dialog.
class EndOfGame : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    normalScores = HighScoreTable{};
    crazyScores = HighScoreTable{};
  }
};

static int NameDialogs() {
  int count = 0;
  for (const PlatformCall& call : platformCalls) count += call.what == "name dialog";
  return count;
}

// A chessboard but for a pair at the top of columns 0 and 1: destroying it ends the game.
static std::vector<std::string> LastPair() {
  std::vector<std::string> rows = Chessboard();
  rows[0][0] = rows[0][1] = '1';
  return rows;
}

TEST_F(EndOfGame, LastPairEndsTheGameExactlyOnce) {
  for (GameMode mode : {Normal, CrazyShift}) {
    ResetPlatformRecorder();
    game.mode = mode;
    PlaceBoard(LastPair());
    ClickCell(0, 0);
    ClickCell(0, 0);
    EXPECT_EQ(0, CountPairs(game));
    EXPECT_EQ(1, NameDialogs()) << "mode " << mode;
    // The board stays and keeps answering clicks, but nothing can be highlighted.
    ClickCell(5, 5);
    EXPECT_EQ(0, game.selectionValue);
    EXPECT_EQ(1, NameDialogs()) << "mode " << mode;
  }
}

TEST_F(EndOfGame, DestructionThatLeavesAPairDoesNotEndTheGame) {
  std::vector<std::string> rows = LastPair();
  rows[6][6] = rows[6][7] = '4';
  PlaceBoard(rows);
  ClickCell(0, 0);
  ClickCell(0, 0);
  EXPECT_EQ(2, CountPairs(game));
  EXPECT_EQ(0, NameDialogs());
}

TEST_F(EndOfGame, UndoAfterTheEndLetsTheGameEndAgain) {
  PlaceBoard(LastPair());
  ClickCell(0, 0);
  ClickCell(0, 0);
  ASSERT_EQ(2, game.score);
  UndoLastAction(game);
  EXPECT_EQ(LastPair(), BoardRows(game.board));
  EXPECT_EQ(0, game.score);
  ClickCell(0, 1);
  ClickCell(0, 1);
  EXPECT_EQ(2, game.score);
  EXPECT_EQ(2, NameDialogs());
}
