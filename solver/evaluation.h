// How promising a position is to the search, for each rule set: the points already made plus
// what its blocks and colours still hold.
#pragma once
#include <cstdint>

#include "solver/position.h"

// The weights of an evaluation, in fortieths of a point; each term is 0 unless set.
struct Weights {
  int64_t score = 0;          // points made
  int64_t blocks = 0;         // what the blocks on the board would score, one by one
  int64_t colours = 0;        // what each of the two most numerous colours would score, all its cells in one block
  int64_t lesserColours = 0;  // the same for each of the other colours
  int64_t clearable = 0;      // standard rules: no colour is down to one cell, so the bonus is still there
  int64_t lone = 0;           // each cell that touches none of its colour
};

Weights DefaultWeights(RuleSet rules);
// Blocks and sums must be those of the position.
int64_t Evaluate(const Position& position, const BlockSums& sums, const Weights& weights);
int64_t Evaluate(const Position& position, const Blocks& blocks, const Weights& weights);
