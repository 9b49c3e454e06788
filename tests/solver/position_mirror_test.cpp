// The solver's position against the rules: random clicks on many deals in both modes, every
// lit block, board, waiting row and score compared.
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "rules/game_record.h"
#include "solver/position.h"
#include "tests/solver/solver_fixture.h"

namespace {

// Two million clicks in all natively, in shards that CTest runs side by side.
#ifdef GRIBOUK_SANITIZE_RUN
constexpr int Shards = 1;
constexpr long ClicksPerShard = 20000;
#else
constexpr int Shards = 8;
constexpr long ClicksPerShard = 125000;
#endif
constexpr int ClicksPerDeal = 1500;

// Clicks a cell in the core and in the solver, then again when it lit a block; compares all.
void ClickBoth(Position& position, Move click, long& destroyed) {
  Selection lit = LightBlock(position, click);
  ClickCell(click.row, click.column);
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++)
      ASSERT_EQ((lit.rows[r] >> c) & 1, game.selectionMask[r][c] != 0 ? 1u : 0u)
          << "lit cell " << r << "," << c << " after a click on " << int{click.row} << "," << int{click.column};
  ASSERT_EQ(lit.count * (lit.count - 1), game.selectionValue);
  if (lit.count == 0) return;
  destroyed++;
  ClickCell(click.row, click.column);
  DestroySelection(position, lit);
  ASSERT_TRUE(SameAsGame(position));
}

class PositionMirrorTest : public SolverTest, public ::testing::WithParamInterface<std::tuple<RuleSet, int>> {};

TEST_P(PositionMirrorTest, RandomClicksOnManyDealsPlayAsTheRules) {
  const auto [rules, shard] = GetParam();
  std::mt19937 random(7 + shard);
  long destroyed = 0, clicks = 0;
  for (uint32_t deal = 0; clicks < ClicksPerShard; deal++) {
    const uint32_t seed = deal * 2654435761u + static_cast<uint32_t>(shard) * 1000003u;
    Position position = DealPosition(seed, rules);
    StartDeal(game, seed, rules == RuleSet::CrazyShift ? CrazyShift : Normal);
    ASSERT_TRUE(SameAsGame(position)) << "deal " << seed;
    for (int i = 0; i < ClicksPerDeal; i++) {
      // Mostly cells of a block, so that games go deep; sometimes any cell.
      Blocks blocks;
      FindBlocks(position, blocks);
      if (blocks.count == 0) break;
      Move click{static_cast<uint8_t>(random() % BoardSize), static_cast<uint8_t>(random() % BoardSize)};
      if (random() % 4 != 0)
        while (blocks.label[click.row][click.column] == NoBlock)
          click = {static_cast<uint8_t>(random() % BoardSize), static_cast<uint8_t>(random() % BoardSize)};
      ASSERT_NO_FATAL_FAILURE(ClickBoth(position, click, destroyed)) << "deal " << seed << ", click " << i;
      clicks++;
      if (i % 256 == 0) QuietRecorder();
    }
  }
  EXPECT_GT(destroyed, ClicksPerShard / 2);
}

// Long winding blocks, which the passes light only in part: every other row of colour 1, joined
// by one cell near alternate ends, with a few cells changed at random.
TEST_F(SolverTest, WindingBlocksLightAsThePassesReach) {
  std::mt19937 random(11);
  int partial = 0;
  long destroyed = 0;
  for (int board = 0; board < 600; board++) {
    std::vector<std::string> rows = Chessboard();
    for (int r = BoardSize - 1; r >= 0; r -= 2) {
      rows[r] = std::string(BoardSize, '1');
      if (r > 0) rows[r - 1][r % 4 == 1 ? random() % 3 : BoardSize - 1 - random() % 3] = '1';
    }
    for (int i = 0; i < 6; i++) rows[random() % BoardSize][random() % BoardSize] = static_cast<char>('1' + random() % 4);
    PlaceBoard(rows);
    Position position = PositionOfGame(0, RuleSet::Normal);
    for (int i = 0; i < 30; i++) {
      Move click{static_cast<uint8_t>(random() % BoardSize), static_cast<uint8_t>(random() % BoardSize)};
      // The first clicks go to the snake.
      for (int tries = 0; i < 3 && tries < 100 && position.cell[click.row][click.column] != 1; tries++)
        click = {static_cast<uint8_t>(random() % BoardSize), static_cast<uint8_t>(random() % BoardSize)};
      if (position.cell[click.row][click.column] == 0) continue;
      Position whole = position;
      whole.rules = RuleSet::Standard;
      partial += LightBlock(whole, click).count != LightBlock(position, click).count;
      ASSERT_NO_FATAL_FAILURE(ClickBoth(position, click, destroyed)) << "board " << board << ", click " << i;
    }
  }
  EXPECT_GT(partial, 40);
  EXPECT_GT(destroyed, 1000);
}

// The rows 11, 9 and 7 joined at alternate ends: from (11, 11) the passes miss (7, 0).
TEST_F(SolverTest, ASnakeIsListedAsTheClickThatLightsItWhole) {
  std::vector<std::string> rows = Chessboard();
  for (int r : {11, 9, 7}) rows[r] = std::string(BoardSize, '1');
  rows[10][0] = '1';
  rows[8][11] = '1';
  PlaceBoard(rows);
  Position position = PositionOfGame(0, RuleSet::Normal);
  EXPECT_EQ(37, LightBlock(position, Move{11, 11}).count);
  EXPECT_EQ(38, LightBlock(position, Move{7, 0}).count);
  Blocks blocks;
  FindBlocks(position, blocks);
  Move moves[MaxCells];
  bool lightsWhole[MaxCells];
  ASSERT_EQ(1, ListMoves(position, blocks, moves, lightsWhole));
  EXPECT_TRUE(lightsWhole[0]);
  EXPECT_EQ(38, LightBlock(position, moves[0]).count);
}

TEST_F(SolverTest, ADealCarriesTheGeneratorOfTheCoreAndLeavesItsGameAlone) {
  StartDeal(game, 777, Normal);
  const std::vector<std::string> board = BoardRows(game.board);
  const uint32_t generator = game.randomState;
  Position position = DealPosition(12345, RuleSet::CrazyShift);
  EXPECT_EQ(board, BoardRows(game.board));
  EXPECT_EQ(generator, game.randomState);

  StartDeal(game, 12345, CrazyShift);
  EXPECT_TRUE(SameAsGame(position));
  int next[3] = {NextRandom(game), NextRandom(game), NextRandom(game)};
  SeedRandom(game, position.randomState);
  for (int draw : next) EXPECT_EQ(draw, NextRandom(game));
}

INSTANTIATE_TEST_SUITE_P(BothModes, PositionMirrorTest,
                         ::testing::Combine(::testing::Values(RuleSet::Normal, RuleSet::CrazyShift),
                                            ::testing::Range(0, Shards)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == RuleSet::Normal ? "Normal" : "CrazyShift") +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
