// Training data for a fitted Normal evaluation: positions along good lines and beside them, each
// with its features and what a wider search still makes from it.
//   solver_fit_data FIRST LAST JOBS LINE_NODES TARGET_NODES > data.csv   (fit_evaluation.py fits it)
// For each deal, the line a search of LINE_NODES positions finds is walked; at each of its
// positions one sample is the position itself, one a child among the eight best by the solver's
// evaluation, one a child at random. The target is the final score a search of TARGET_NODES
// positions reaches from the sample, less the points already made.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "solver/beam_search.h"

namespace {

// Everything that might matter, cheap or not; the fit tells which of it pays.
std::vector<int64_t> Features(const Position& p, int depth) {
  Blocks blocks;
  FindBlocks(p, blocks);
  const int side = p.side;
  int count[8] = {}, lone[8] = {};
  int64_t blockPoints[8] = {};
  int largest = 0;
  for (int r = 0; r < side; r++)
    for (int c = 0; c < side; c++) {
      const int colour = p.cell[r][c];
      if (colour == 0) continue;
      count[colour]++;
      if (blocks.label[r][c] == NoBlock) lone[colour]++;
    }
  for (int b = 0; b < blocks.count; b++) {
    const Move f = blocks.first[b];
    blockPoints[p.cell[f.row][f.column]] += static_cast<int64_t>(blocks.size[b]) * (blocks.size[b] - 1);
    largest = std::max<int>(largest, blocks.size[b]);
  }
  // Colours ranked by their cells, the most numerous first.
  int order[4] = {1, 2, 3, 4};
  std::sort(order, order + 4, [&](int a, int b) { return count[a] != count[b] ? count[a] > count[b] : a < b; });
  int heights[MaxSide] = {}, empty = 0, rough = 0, heightSquares = 0;
  for (int c = 0; c < side; c++) {
    for (int r = 0; r < side; r++) heights[c] += p.cell[r][c] != 0;
    empty += heights[c] == 0;
    heightSquares += heights[c] * heights[c];
    if (c > 0) rough += std::abs(heights[c] - heights[c - 1]);
  }
  // Each colour's value within each run of non-empty columns (no cell ever leaves its column).
  int64_t inRuns = 0;
  int cut = 0;
  for (int colour = 1; colour <= 4; colour++) {
    int runs = 0, inRun = 0;
    for (int c = 0; c <= side; c++) {
      if (c == side || heights[c] == 0) {
        if (inRun > 0) runs++, inRuns += static_cast<int64_t>(inRun) * (inRun - 1);
        inRun = 0;
        continue;
      }
      for (int r = 0; r < side; r++) inRun += p.cell[r][c] == colour;
    }
    cut += std::max(0, runs - 1);
  }
  const int cells = CellsLeft(p);
  std::vector<int64_t> f = {depth, p.score, cells, blocks.count, blocks.points, cells - blocks.inBlocks, largest,
                            empty, rough, heightSquares, inRuns, cut};
  int64_t colours = 0;
  for (int colour = 1; colour <= 4; colour++) colours += static_cast<int64_t>(count[colour]) * (count[colour] - 1);
  f.push_back(colours);
  for (int k = 0; k < 4; k++) f.push_back(count[order[k]]);
  for (int k = 0; k < 4; k++) f.push_back(lone[order[k]]);
  for (int k = 0; k < 4; k++) f.push_back(blockPoints[order[k]]);
  return f;
}

const char* const Header =
    "deal,depth,score,cells,blocks,points,lone,largest,empty,rough,heightsq,inruns,cut,colours,"
    "k1,k2,k3,k4,l1,l2,l3,l4,p1,p2,p3,p4,target";

std::vector<Position> Children(const Position& p) {
  Blocks blocks;
  FindBlocks(p, blocks);
  Move moves[MaxCells];
  bool whole[MaxCells];
  const int count = ListMoves(p, blocks, moves, whole);
  std::vector<Position> children;
  for (int m = 0; m < count; m++) {
    Position child = p;
    if (PlayMove(child, moves[m])) children.push_back(child);
  }
  return children;
}

int64_t Value(const Position& p) {
  Blocks blocks;
  FindBlocks(p, blocks);
  return Evaluate(p, blocks, DefaultWeights(RuleSet::Normal));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    fprintf(stderr, "usage: solver_fit_data FIRST LAST JOBS LINE_NODES TARGET_NODES\n");
    return 2;
  }
  const uint32_t first = static_cast<uint32_t>(atol(argv[1])), last = static_cast<uint32_t>(atol(argv[2]));
  const int jobs = atoi(argv[3]);
  const uint64_t lineNodes = strtoull(argv[4], nullptr, 10), targetNodes = strtoull(argv[5], nullptr, 10);
  std::vector<Position> deals;
  for (uint32_t deal = first; deal <= last; deal++) deals.push_back(DealPosition(deal, RuleSet::Normal));
  const Weights weights = DefaultWeights(RuleSet::Normal);
  std::atomic<size_t> next{0};
  std::mutex printing;
  printf("%s\n", Header);
  auto work = [&] {
    for (size_t i; (i = next++) < deals.size();) {
      const uint32_t deal = first + static_cast<uint32_t>(i);
      std::mt19937 random(deal);
      SearchBudget lineBudget;
      lineBudget.nodes = lineNodes;
      const Line line = SearchBestLine(deals[i], lineBudget, weights);
      std::vector<std::pair<Position, int>> samples;
      Position p = deals[i];
      for (size_t depth = 0; depth <= line.moves.size(); depth++) {
        std::vector<Position> children = Children(p);
        if (children.empty()) break;
        samples.push_back({p, static_cast<int>(depth)});
        std::sort(children.begin(), children.end(),
                  [](const Position& a, const Position& b) { return Value(a) > Value(b); });
        const size_t near = std::min<size_t>(children.size(), 8);
        samples.push_back({children[random() % near], static_cast<int>(depth + 1)});
        samples.push_back({children[random() % children.size()], static_cast<int>(depth + 1)});
        if (depth < line.moves.size()) PlayMove(p, line.moves[depth]);
      }
      std::string out;
      SearchBudget targetBudget;
      targetBudget.nodes = targetNodes;
      for (const auto& [sample, depth] : samples) {
        if (Children(sample).empty()) continue;
        const Line best = SearchBestLine(sample, targetBudget, weights);
        out += std::to_string(deal);
        for (int64_t f : Features(sample, depth)) out += "," + std::to_string(f);
        out += "," + std::to_string(best.score - sample.score) + "\n";
      }
      std::lock_guard<std::mutex> lock(printing);
      fputs(out.c_str(), stdout);
      fflush(stdout);
    }
  };
  std::vector<std::thread> workers;
  for (int j = 0; j < jobs; j++) workers.emplace_back(work);
  for (std::thread& worker : workers) worker.join();
}
