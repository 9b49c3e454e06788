// What the searches by random games share: a deadline, a generator of their own, and the best
// line of the searches run one after the other until the deadline.
#pragma once
#include <chrono>
#include <cstdint>
#include <vector>

#include "solver/beam_search.h"

using BenchClock = std::chrono::steady_clock;

// The clock is read every `period` steps (a power of two): reading it costs more than a step.
// Once late, every level of the search stops.
struct RolloutBudget {
  RolloutBudget(double seconds, uint64_t seed, uint64_t period)
      : deadline(BenchClock::now() +
                 std::chrono::duration_cast<BenchClock::duration>(std::chrono::duration<double>(seconds))),
        random(seed * 0x9e3779b97f4a7c15ull + 1),
        period(period) {}
  BenchClock::time_point deadline;
  uint64_t random;
  uint64_t period;
  uint64_t steps = 0;
  bool late = false;

  bool OutOfTime() {
    if ((++steps & (period - 1)) == 0 && BenchClock::now() >= deadline) late = true;
    return late;
  }
  // 53 bits of xorshift64.
  uint64_t NextBits() {
    random ^= random << 13;
    random ^= random >> 7;
    random ^= random << 17;
    return random >> 11;
  }
  uint32_t Below(uint32_t count) { return static_cast<uint32_t>(NextBits() % count); }
  double Uniform() { return static_cast<double>(NextBits()) * (1.0 / 9007199254740992.0); }
};

struct Scored {
  int32_t score = INT32_MIN;
  std::vector<Move> moves;
};

// Runs `search()` until the budget is spent, at least once; the best line of all, never below
// the greedy one, its nodes the steps taken until it was found and its width the search's level.
template <typename Search>
Line BestOfSearches(const Position& start, RolloutBudget& budget, int level, Search search) {
  Line best = GreedyLine(start);
  do {
    Scored found = search();
    if (found.score > best.score) {
      best.score = found.score;
      best.value = found.score;
      best.moves = found.moves;
      best.nodes = budget.steps;
    }
  } while (!budget.late && BenchClock::now() < budget.deadline);
  best.width = level;
  return best;
}
