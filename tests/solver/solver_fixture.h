// Solver tests on the core's own game record: replaying a line through the rules.
#pragma once
#include <cstdint>
#include <vector>

#include "solver/position.h"
#include "solver/standard_grid.h"
#include "tests/rules/rules_fixture.h"

class SolverTest : public RulesTest {
 protected:
  void SetUp() override;
};

// Empties the platform recorder; a game end then asks no name and writes no table.
void QuietRecorder();
// The core's game as a position (the generator state is the caller's to give).
Position PositionOfGame(uint32_t randomState, RuleSet rules);
// True when the solver's position and the core's game hold the same board, waiting row and score.
::testing::AssertionResult SameAsGame(const Position& position);
// Deals `deal` in the core (mode from `rules`) and plays `moves` there, each as two clicks on the
// cell; fails when a click lights nothing. Returns the core's score.
int32_t ReplayThroughCore(uint32_t deal, RuleSet rules, const std::vector<Move>& moves);
// The twenty positions of the standard rules' test set (a parse failure fails the test).
std::vector<NamedGrid> JsGamesTestSet();
