#include "solver/evaluation.h"

static int64_t Value(RuleSet rules, int64_t cells) {
  if (rules == RuleSet::Standard) return cells > 2 ? (cells - 2) * (cells - 2) : 0;
  return cells * (cells - 1);
}

Weights DefaultWeights(RuleSet rules) {
  Weights weights{4, 0, 0, 0};
  switch (rules) {
    case RuleSet::Normal:
      // A cell that touches none of its colour has to be joined to others before it counts.
      weights = {4, 3, 1, 0, -36};
      break;
    case RuleSet::CrazyShift:
      // Staying alive: many cells of each colour on the board, whatever the points.
      weights = {0, 0, 1, 0};
      break;
    case RuleSet::Standard:
      // A lone cell left at the end costs points, and one of a colour keeps the board from clearing.
      weights = {4, 3, 1, 4, -150};
      break;
  }
  return weights;
}

int64_t Evaluate(const Position& position, const BlockSums& sums, const Weights& weights) {
  int64_t inColours = 0, cells = 0;
  bool clearable = true;
  for (int colour = 1; colour < 8; colour++) {
    cells += sums.colourCount[colour];
    inColours += Value(position.rules, sums.colourCount[colour]);
    clearable = clearable && sums.colourCount[colour] != 1;
  }
  return weights.score * position.score + weights.blocks * sums.points + weights.colours * inColours +
         (clearable ? weights.clearable * 1000 : 0) + weights.lone * (cells - sums.inBlocks);
}

int64_t Evaluate(const Position& position, const Blocks& blocks, const Weights& weights) {
  return Evaluate(position, SumsOf(blocks), weights);
}
