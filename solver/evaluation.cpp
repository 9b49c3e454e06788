#include "solver/evaluation.h"

static int64_t Value(RuleSet rules, int64_t cells) {
  if (rules == RuleSet::Standard) return cells > 2 ? (cells - 2) * (cells - 2) : 0;
  return cells * (cells - 1);
}

Weights DefaultWeights(RuleSet rules) {
  Weights weights;
  switch (rules) {
    case RuleSet::Normal:
      // A cell that touches none of its colour has to be joined to others before it counts. A
      // game's points come mostly from two great blocks, of the colours it has kept for them:
      // what the other colours could make counts for less.
      weights.score = 40;
      weights.blocks = 30;
      weights.colours = 12;
      weights.lesserColours = 3;
      weights.lone = -360;
      break;
    case RuleSet::CrazyShift:
      // Staying alive: many cells of each colour on the board, whatever the points.
      weights.colours = weights.lesserColours = 10;
      break;
    case RuleSet::Standard:
      // A lone cell left at the end costs points, and one of a colour keeps the board from clearing.
      // Here too the two most numerous colours make the great blocks, by less.
      weights.score = 40;
      weights.blocks = 30;
      weights.colours = 11;
      weights.lesserColours = 7;
      weights.clearable = 40;
      weights.lone = -1500;
      break;
  }
  return weights;
}

int64_t Evaluate(const Position& position, const BlockSums& sums, const Weights& weights) {
  int64_t cells = 0, inColours = 0, most = 0, second = 0;
  bool clearable = true;
  for (int colour = 1; colour < 8; colour++) {
    const int64_t count = sums.colourCount[colour], value = Value(position.rules, count);
    cells += count;
    inColours += value;
    if (value > most) {
      second = most;
      most = value;
    } else if (value > second) {
      second = value;
    }
    clearable = clearable && count != 1;
  }
  return weights.score * position.score + weights.blocks * sums.points +
         weights.colours * (most + second) + weights.lesserColours * (inColours - most - second) +
         (clearable ? weights.clearable * 1000 : 0) + weights.lone * (cells - sums.inBlocks);
}

int64_t Evaluate(const Position& position, const Blocks& blocks, const Weights& weights) {
  return Evaluate(position, SumsOf(blocks), weights);
}
