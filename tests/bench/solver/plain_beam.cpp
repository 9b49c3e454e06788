/*
 * Searches one depth at a time, with no time limit. Children that still have blocks become
 * candidates, and the best distinct boards among them form the next beam; a child without blocks
 * is a finished game and competes for the best line. Each depth leaves its parents and moves in
 * the history, from which a line is rebuilt backwards.
 */
#include "plain_beam.h"

#include <algorithm>

#include "solver/children.h"

namespace {

// The evaluation above in sixteenths of a point, as the solver's evaluation with these weights.
Weights PlainWeights() {
  Weights weights{};
  weights.score = 16;
  weights.blocks = 16;
  weights.colours = 1;
  weights.lesserColours = 1;
  return weights;
}

// Drops the candidates that cannot be among the best `width` distinct boards: those below the best
// candidates that already hold `width` boards. Bounds the memory of a wide beam.
void DropHopeless(std::vector<Candidate>& candidates, size_t width) {
  // Tries ever larger leading parts: for a width of 100 and 900 candidates, the best 200, then
  // 400, then 800. If even 800 hold fewer than 100 boards, all 900 stay. What is kept is not
  // sorted.
  for (size_t kept = 2 * width; kept < candidates.size(); kept *= 2) {
    std::nth_element(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(kept), candidates.end(),
                     Better);
    if (FirstOfEachBoard(candidates, kept, width).size() >= width) {
      candidates.resize(kept);
      return;
    }
  }
}

struct Back {
  uint32_t parent;
  Move move;
};

std::vector<Move> LineTo(const std::vector<std::vector<Back>>& history, uint32_t index) {
  std::vector<Move> moves(history.size());
  // Entry i of history[d] made position i of the beam after d + 1 moves, so each parent indexes
  // the entry one depth earlier.
  for (size_t d = moves.size(); d-- > 0;) {
    moves[d] = history[d][index].move;
    index = history[d][index].parent;
  }
  return moves;
}

}  // namespace

Line PlainBeamLine(const Position& start, int width) {
  const Weights weights = PlainWeights();
  const size_t kept = static_cast<size_t>(std::max(1, width));
  Line best;
  std::vector<Position> beam{start};
  std::vector<std::vector<Back>> history;
  std::vector<Candidate> candidates;
  uint64_t nodes = 0;
  while (!beam.empty()) {
    candidates.clear();
    for (size_t p = 0; p < beam.size(); p++) {
      ForEachChild(beam[p], [&](Move move, const Position& child, const auto& sum) {
        nodes++;
        const BlockSums sums = sum();
        if (sums.count > 0) {
          // Only the parent's index and the move are stored; the board is made again if the
          // candidate survives.
          candidates.push_back({Evaluate(child, sums, weights), PositionHash(child), static_cast<uint32_t>(p), move});
          return;
        }
        const int32_t score = FinalScore(child);
        if (score > best.score) {
          best.score = score;
          best.value = score;
          // The history does not hold this depth yet: it leads to the parent, and the last move is
          // added by hand.
          best.moves = LineTo(history, static_cast<uint32_t>(p));
          best.moves.push_back(move);
          best.nodes = nodes;
          best.width = width;
        }
      });
      if (candidates.size() > 8 * kept) DropHopeless(candidates, kept);
    }
    DropHopeless(candidates, kept);
    // Sorted first, so that the candidate taken for each board is its best.
    std::sort(candidates.begin(), candidates.end(), Better);
    std::vector<Back> backs;
    for (size_t i : FirstOfEachBoard(candidates, candidates.size(), kept))
      backs.push_back({candidates[i].parent, candidates[i].move});
    std::vector<Position> next(backs.size());
    for (size_t i = 0; i < backs.size(); i++) {
      next[i] = beam[backs[i].parent];
      PlayMove(next[i], backs[i].move);
    }
    // The old beam must last until here, as the new positions are copied from it.
    beam.swap(next);
    history.push_back(std::move(backs));
  }
  if (best.score == INT32_MIN) best.score = best.value = FinalScore(start);
  best.searched = nodes;
  return best;
}
