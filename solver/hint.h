// The move the search would make next, and a whole game played hint after hint: in Crazy Shift
// a game under good play has no end, so there the search looks a fixed depth ahead each move.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "solver/beam_search.h"
#include "solver/position.h"

// How far a Crazy Shift hint looks ahead, and how wide.
constexpr int CrazyHintDepth = 10;
constexpr int CrazyHintWidth = 64;

// The best line the budget finds from here (only its first move, in Crazy Shift, is worth
// playing); no moves when the game is over.
Line HintLine(const Position& position, const SearchBudget& budget, const std::atomic<bool>* cancel = nullptr);

struct HintedGame {
  Position end;
  std::vector<Move> moves;
  bool over;  // no block left
  uint64_t searched;  // positions made by all the hints' searches
};

// Plays hint after hint, each with `perMove`, until the game ends, `mostMoves` are played or
// `seconds` (0: no limit) have passed.
HintedGame PlayHints(const Position& start, const SearchBudget& perMove, int mostMoves, double seconds);
