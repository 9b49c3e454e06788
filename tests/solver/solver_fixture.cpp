#include "tests/solver/solver_fixture.h"

#include <fstream>
#include <sstream>

#include "rules/game_state.h"
#include "rules/settings.h"
#include "tests/support/platform_recorder.h"

// The recorder emptied, and a game end leaves the name unasked and the table unwritten.
void QuietRecorder() {
  ResetPlatformRecorder();
  nameDialogDeferred = true;
}

void SolverTest::SetUp() {
  RulesTest::SetUp();
  settings.soundOn = 0;
  QuietRecorder();
}

Position PositionOfGame(uint32_t randomState, RuleSet rules) {
  Position position = GamePosition(game, rules);
  position.randomState = randomState;
  position.score = game.score;
  return position;
}

::testing::AssertionResult SameAsGame(const Position& position) {
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++)
      if (position.cell[r][c] != game.board[r][c])
        return ::testing::AssertionFailure() << "cell " << r << "," << c << ": solver " << int{position.cell[r][c]}
                                             << ", rules " << game.board[r][c];
  for (int i = 0; i < BoardSize; i++)
    if (position.nextRow[i] != game.nextRow[i])
      return ::testing::AssertionFailure() << "waiting cell " << i;
  if (position.score != game.score)
    return ::testing::AssertionFailure() << "score: solver " << position.score << ", rules " << game.score;
  return ::testing::AssertionSuccess();
}

int32_t ReplayThroughCore(uint32_t deal, RuleSet rules, const std::vector<Move>& moves) {
  game.mode = rules == RuleSet::CrazyShift ? CrazyShift : Normal;
  SeedRandom(game, deal);
  NewBoard(game);
  game.score = 0;
  ClearSelection(game);
  for (size_t i = 0; i < moves.size(); i++) {
    ClickCell(moves[i].row, moves[i].column);
    EXPECT_GT(game.selectionValue, 0) << "move " << i << " lights nothing";
    if (game.selectionValue == 0) return -1;
    ClickCell(moves[i].row, moves[i].column);
    if (i % 256 == 0) QuietRecorder();
  }
  return game.score;
}

std::vector<NamedGrid> JsGamesTestSet() {
  std::ifstream file(GRIBOUK_JSGAMES_PATH);
  std::stringstream text;
  text << file.rdbuf();
  std::vector<NamedGrid> grids;
  std::string error;
  EXPECT_TRUE(ParseGrids(text.str(), grids, error)) << error;
  return grids;
}
