// The search: its lines replay through the rules to their score, it repeats itself, it stops
// when told, and its hints light a block.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "rules/game_state.h"
#include "rules/settling.h"
#include "solver/beam_search.h"
#include "solver/hint.h"
#include "solver/standard_grid.h"
#include "tests/bench/solver/plain_beam.h"
#include "tests/solver/solver_fixture.h"
#include "tests/solver/standard_reference.h"

namespace {

#ifdef GRIBOUK_SANITIZE_RUN
constexpr int CrazyHints = 60;
#else
constexpr int CrazyHints = 300;
#endif

SearchBudget Nodes(uint64_t nodes, int threads = 1) {
  SearchBudget budget;
  budget.nodes = nodes;
  budget.threads = threads;
  return budget;
}

TEST_F(SolverTest, NormalLinesReplayThroughTheCoreToTheirScoreAndEndTheGame) {
  for (uint32_t deal : {1u, 2u, 77u, 4000000000u}) {
    Position start = DealPosition(deal, RuleSet::Normal);
    Line line = SearchBestLine(start, Nodes(30000), DefaultWeights(RuleSet::Normal));
    EXPECT_GE(line.score, GreedyLine(start).score) << "deal " << deal;
    EXPECT_EQ(line.score, ReplayThroughCore(deal, RuleSet::Normal, line.moves)) << "deal " << deal;
    EXPECT_EQ(0, CountPairs(game)) << "deal " << deal;
  }
}

// The benchmarks' reference: a line it reports is one the game plays to that score, to its end.
TEST_F(SolverTest, PlainBeamLinesReplayThroughTheCoreToTheirScoreAndEndTheGame) {
  for (uint32_t deal : {1u, 77u}) {
    Line line = PlainBeamLine(DealPosition(deal, RuleSet::Normal), 300);
    EXPECT_EQ(line.score, ReplayThroughCore(deal, RuleSet::Normal, line.moves)) << "deal " << deal;
    EXPECT_EQ(0, CountPairs(game)) << "deal " << deal;
  }
}

TEST_F(SolverTest, CrazyShiftHintsFollowedMoveAfterMoveReplayThroughTheCore) {
  for (uint32_t deal : {3u, 2024u}) {
    HintedGame played = PlayHints(DealPosition(deal, RuleSet::CrazyShift), Nodes(3000), CrazyHints, 0);
    EXPECT_EQ(static_cast<size_t>(CrazyHints), played.moves.size()) << "deal " << deal;
    EXPECT_EQ(played.end.score, ReplayThroughCore(deal, RuleSet::CrazyShift, played.moves)) << "deal " << deal;
    EXPECT_TRUE(SameAsGame(played.end)) << "deal " << deal;
  }
}

TEST_F(SolverTest, NormalHintsFollowedMoveAfterMoveLightABlockEachTime) {
  HintedGame played = PlayHints(DealPosition(5, RuleSet::Normal), Nodes(2000), 1000, 0);
  EXPECT_TRUE(played.over);
  EXPECT_EQ(played.end.score, ReplayThroughCore(5, RuleSet::Normal, played.moves));
}

TEST_F(SolverTest, StandardLinesReplayThroughThePlainRulesToTheirScore) {
  std::vector<NamedGrid> grids = JsGamesTestSet();
  ASSERT_EQ(20u, grids.size());
  EXPECT_EQ("jsgames1", grids[0].name);
  for (size_t i : {0u, 7u, 19u}) {
    Line line = SearchBestLine(grids[i].position, Nodes(60000, 2), DefaultWeights(RuleSet::Standard));
    bool cleared = false;
    EXPECT_EQ(line.score, PlayStandardRules(GridRows(grids[i].position), line.moves, cleared)) << grids[i].name;
    EXPECT_GE(line.score, GreedyLine(grids[i].position).score) << grids[i].name;
  }
}

TEST_F(SolverTest, TheSameBudgetGivesTheSameLineOnAnyNumberOfThreads) {
  Position deal = DealPosition(31, RuleSet::Normal);
  Position grid = JsGamesTestSet()[3].position;
  for (const Position& start : {deal, grid}) {
    const Weights weights = DefaultWeights(start.rules);
    Line once = SearchBestLine(start, Nodes(80000), weights);
    Line again = SearchBestLine(start, Nodes(80000), weights);
    Line threaded = SearchBestLine(start, Nodes(80000, 4), weights);
    EXPECT_EQ(once.score, again.score);
    EXPECT_EQ(once.score, threaded.score);
    ASSERT_EQ(once.moves.size(), threaded.moves.size());
    ASSERT_EQ(once.moves.size(), again.moves.size());
    for (size_t i = 0; i < once.moves.size(); i++) {
      EXPECT_EQ(once.moves[i].row, threaded.moves[i].row);
      EXPECT_EQ(once.moves[i].column, threaded.moves[i].column);
      EXPECT_EQ(once.moves[i].row, again.moves[i].row);
      EXPECT_EQ(once.moves[i].column, again.moves[i].column);
    }
  }
}

// A beam sized past its share draws on the tail's, so the budget is spent, not left over; it is
// passed by less than a depth of the widest beam.
TEST_F(SolverTest, APositionBudgetIsSpentWhole) {
  for (const Position& start : {DealPosition(31, RuleSet::Normal), DealPosition(4, RuleSet::Normal),
                                JsGamesTestSet()[3].position}) {
    for (uint64_t nodes : {80000ull, 400000ull}) {
      const Line line = SearchBestLine(start, Nodes(nodes), DefaultWeights(start.rules));
      EXPECT_GE(line.searched, nodes * 99 / 100) << nodes;
      EXPECT_LE(line.searched, nodes * 102 / 100) << nodes;
    }
  }
}

// The blocks of a board found plainly, by a search from each cell not yet reached, row by row, and
// compared with those of FindBlocks: their order, first cells, sizes and cells.
::testing::AssertionResult SameAsSearchedBlocks(const Position& position, const Blocks& blocks) {
  int label[MaxSide][MaxSide];
  for (auto& row : label) std::fill(row, row + MaxSide, -1);
  int count = 0;
  for (int r = 0; r < position.side; r++)
    for (int c = 0; c < position.side; c++) {
      if (position.cell[r][c] == 0 || label[r][c] != -1) continue;
      std::vector<std::pair<int, int>> found{{r, c}};
      label[r][c] = -2;
      for (size_t i = 0; i < found.size(); i++)
        for (auto [dr, dc] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
          const int nr = found[i].first + dr, nc = found[i].second + dc;
          if (nr < 0 || nc < 0 || nr >= position.side || nc >= position.side || label[nr][nc] != -1 ||
              position.cell[nr][nc] != position.cell[r][c])
            continue;
          label[nr][nc] = -2;
          found.push_back({nr, nc});
        }
      if (found.size() < 2) continue;
      const int b = count++;
      if (b >= blocks.count || blocks.size[b] != static_cast<int>(found.size()) || blocks.first[b].row != r ||
          blocks.first[b].column != c)
        return ::testing::AssertionFailure() << "block " << b << " at " << r << "," << c << " of " << found.size();
      const Selection cells = BlockCells(blocks, b);
      int inCells = 0;
      for (int row = 0; row < position.side; row++) inCells += __builtin_popcount(cells.rows[row]);
      for (auto [fr, fc] : found) {
        label[fr][fc] = b;
        if (!((cells.rows[fr] >> fc) & 1)) return ::testing::AssertionFailure() << "block " << b << " lacks " << fr << "," << fc;
      }
      if (inCells != static_cast<int>(found.size()) || cells.count != inCells)
        return ::testing::AssertionFailure() << "block " << b << " has " << inCells << " cells";
    }
  if (count != blocks.count) return ::testing::AssertionFailure() << blocks.count << " blocks, not " << count;
  for (int r = 0; r < position.side; r++)
    for (int c = 0; c < position.side; c++)
      if (blocks.label[r][c] != (label[r][c] >= 0 ? label[r][c] : NoBlock))
        return ::testing::AssertionFailure() << "the label of " << r << "," << c;
  return ::testing::AssertionSuccess();
}

// What the search evaluates a child by: the blocks found are those a plain search finds, and the
// sums found without them are theirs, whether or not the child's rows below the move are taken
// from its parent's, after every kind of move (partly lit snakes included, in Normal) in every
// rule set.
TEST_F(SolverTest, BlocksAndTheirSumsAreThoseOfAPlainSearch) {
  std::vector<std::string> snake = Chessboard();
  for (int r : {11, 9, 7, 5}) snake[r] = std::string(BoardSize, '1');
  snake[10][0] = snake[8][11] = snake[6][0] = '1';
  PlaceBoard(snake);
  std::vector<Position> starts = {PositionOfGame(0, RuleSet::Normal), DealPosition(9, RuleSet::Normal),
                                  DealPosition(600, RuleSet::CrazyShift)};
  for (size_t i : {0u, 11u}) starts.push_back(JsGamesTestSet()[i].position);
  std::mt19937 random(5);
  long partial = 0;
  long compared = 0;
  for (const Position& start : starts)
    for (int game = 0; game < 40; game++) {
      Position position = start;
      for (Blocks blocks; FindBlocks(position, blocks), blocks.count > 0; compared++) {
        ASSERT_TRUE(SameAsSearchedBlocks(position, blocks));
        const BlockSums sums = SumBlocks(position), ofBlocks = SumsOf(blocks);
        ASSERT_EQ(ofBlocks.count, sums.count);
        ASSERT_EQ(ofBlocks.points, sums.points);
        int inBlocks = 0;
        for (int b = 0; b < blocks.count; b++) inBlocks += blocks.size[b];
        ASSERT_EQ(inBlocks, blocks.inBlocks);
        ASSERT_EQ(inBlocks, sums.inBlocks);
        for (int colour = 1; colour < 8; colour++) ASSERT_EQ(ofBlocks.colourCount[colour], sums.colourCount[colour]);
        Move move;
        do move = {static_cast<uint8_t>(random() % position.side), static_cast<uint8_t>(random() % position.side)};
        while (blocks.label[move.row][move.column] == NoBlock);
        const Selection removed = LightBlock(position, move);
        partial += removed.count < blocks.size[blocks.label[move.row][move.column]];
        const uint8_t colour = position.cell[move.row][move.column];
        DestroySelection(position, removed);
        // The search takes a child's colours from its parent's where no waiting row comes in.
        if (position.rules != RuleSet::CrazyShift) {
          int counts[8];
          std::copy(blocks.colourCount, blocks.colourCount + 8, counts);
          counts[colour] -= removed.count;
          // And its rows below the move from its parent's blocks.
          const BlockSums whole = SumBlocks(position);
          for (const BlockSums& fromParent : {SumBlocks(position, counts), SumBlocks(position, counts, blocks, removed)}) {
            ASSERT_EQ(whole.count, fromParent.count);
            ASSERT_EQ(whole.points, fromParent.points);
            ASSERT_EQ(whole.inBlocks, fromParent.inBlocks);
            for (int c = 1; c < 8; c++) ASSERT_EQ(whole.colourCount[c], fromParent.colourCount[c]);
          }
        }
      }
      EXPECT_EQ(0, SumBlocks(position).count);
    }
  EXPECT_GT(compared, 5000);
  EXPECT_GT(partial, 0);
}

TEST_F(SolverTest, ACancelledSearchStopsAtOnceWithTheBestLineSoFar) {
  Position start = DealPosition(8, RuleSet::Normal);
  SearchBudget budget;
  budget.seconds = 600;
  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cancel = true;
  });
  auto begin = std::chrono::steady_clock::now();
  Line line = SearchBestLine(start, budget, DefaultWeights(RuleSet::Normal), &cancel);
  canceller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
  EXPECT_GE(line.score, GreedyLine(start).score);
  EXPECT_EQ(line.score, ReplayThroughCore(8, RuleSet::Normal, line.moves));
}

TEST_F(SolverTest, AGameOverHasNoHint) {
  PlaceBoard(Chessboard());
  EXPECT_TRUE(HintLine(PositionOfGame(0, RuleSet::Normal), Nodes(1000)).moves.empty());
  EXPECT_TRUE(HintLine(PositionOfGame(0, RuleSet::CrazyShift), Nodes(1000)).moves.empty());
}

struct GridCase {
  const char* what;
  std::string text;
  size_t positions;  // 0: refused
};

TEST(GridFileTest, OnlyWholePositionsOfFifteenRowsOfColoursAreRead) {
  const std::string row(15, '3');
  std::string grid;
  for (int r = 0; r < 15; r++) grid += row + "\n";
  std::string crlf;
  for (int r = 0; r < 15; r++) crlf += row + "\r\n";
  const GridCase cases[] = {
      {"one position", grid, 1},
      {"named, twice, with CR LF", "# a\n" + crlf + "\n# b\n" + grid, 2},
      {"empty", "", 0},
      {"comments only", "# x\n# y\n", 0},
      {"fourteen rows", grid.substr(16), 0},
      {"a short row", grid.substr(0, 15 * 16 - 2) + "\n", 0},
      {"a long row", "3" + grid, 0},
      {"a cell 0", "0" + grid.substr(1), 0},
      {"a cell 6", "6" + grid.substr(1), 0},
      {"a letter", "a" + grid.substr(1), 0},
      {"a NUL", std::string(1, '\0') + grid.substr(1), 0},
      {"a comment inside", grid.substr(0, 16 * 7) + "# x\n" + grid.substr(16 * 7), 0},
      {"too large", std::string(LargestGridFile + 1, '#'), 0},
  };
  for (const GridCase& c : cases) {
    std::vector<NamedGrid> grids;
    std::string error;
    EXPECT_EQ(c.positions != 0, ParseGrids(c.text, grids, error)) << c.what;
    EXPECT_EQ(c.positions, grids.size()) << c.what;
    EXPECT_EQ(c.positions == 0, !error.empty()) << c.what;
  }
  std::vector<NamedGrid> grids;
  std::string error;
  ASSERT_TRUE(ParseGrids("# jsgames7\n" + grid, grids, error));
  EXPECT_EQ("jsgames7", grids[0].name);
  EXPECT_EQ(3, grids[0].position.cell[14][14]);
  ASSERT_TRUE(ParseGrids("# a name with spaces\n" + grid, grids, error));
  EXPECT_EQ("position1", grids[0].name);
}

}  // namespace
