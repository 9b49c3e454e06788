// The anytime search: a greedy line first, then beam searches of growing width, each keeping the
// best positions of a depth by their evaluation, merged by hash. It always holds its best line
// and returns it when the budget is spent; the same budget gives the same line.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "solver/evaluation.h"
#include "solver/position.h"

struct SearchBudget {
  double seconds = 0;      // 0: no time limit
  uint64_t nodes = 0;      // positions made; 0: no limit. Only this limit repeats exactly.
  int threads = 1;          // the search's threads live as long as it does
  int maxWidth = 1 << 20;  // the widest beam
  int depth = 0;           // moves looked ahead; 0: to the end of the game
  // Normal and standard games to the end, with a limit: the share of it that searches the best
  // line's tail again, from a few moves in (0: none, as a hint has: it cannot change the
  // first move).
  double tailShare = 0.4;
};

struct Line {
  int32_t score = INT32_MIN;  // the score where the line ends: final, or at the depth limit
  int64_t value = INT64_MIN;  // how the search ranks it: the final score, or the evaluation at
                              // the depth limit
  std::vector<Move> moves;
  uint64_t nodes = 0;         // positions made to find it
  uint64_t searched = 0;      // positions the whole search made
  int width = 0;              // width of the beam that found it
};

// The best line from `start` within the budget; `cancel`, when set, stops it at the next depth.
Line SearchBestLine(const Position& start, const SearchBudget& budget, const Weights& weights,
                    const std::atomic<bool>* cancel = nullptr);

// Largest block first, the earliest of equal ones.
Line GreedyLine(const Position& start);
