#include "nested_search.h"

#include "random_games.h"

namespace {

// A random game: any block but one of the most numerous colour, that one once nothing else is left.
Scored Playout(Position position, RolloutBudget& budget) {
  Scored played;
  Blocks blocks;
  FindBlocks(position, blocks);
  const int kept = MostNumerousColour(blocks);
  while (blocks.count > 0) {
    int others[MaxCells], count = 0;
    for (int b = 0; b < blocks.count; b++)
      if (position.cell[blocks.first[b].row][blocks.first[b].column] != kept) others[count++] = b;
    const int block = count > 0 ? others[budget.Below(static_cast<uint32_t>(count))]
                                : static_cast<int>(budget.Below(static_cast<uint32_t>(blocks.count)));
    PlayMove(position, blocks.first[block]);
    played.moves.push_back(blocks.first[block]);
    FindBlocks(position, blocks);
  }
  played.score = FinalScore(position);
  return played;
}

Scored Nested(const Position& start, int level, RolloutBudget& budget) {
  if (level == 0) return Playout(start, budget);
  Scored best;
  std::vector<Move> played;
  Position position = start;
  Blocks blocks;
  Move moves[MaxCells];
  bool lightsWhole[MaxCells];
  bool late = false;
  for (;;) {
    FindBlocks(position, blocks);
    const int count = ListMoves(position, blocks, moves, lightsWhole);
    if (count == 0) break;
    for (int m = 0; m < count && !late; m++) {
      Position child = position;
      PlayMove(child, moves[m]);
      Scored below = Nested(child, level - 1, budget);
      if (below.score > best.score) {
        best.score = below.score;
        best.moves = played;
        best.moves.push_back(moves[m]);
        best.moves.insert(best.moves.end(), below.moves.begin(), below.moves.end());
      }
      late = budget.OutOfTime();
    }
    if (late) break;
    const Move next = best.moves[played.size()];
    PlayMove(position, next);
    played.push_back(next);
  }
  if (best.score == INT32_MIN) best.score = FinalScore(position);
  return best;
}

}  // namespace

int MostNumerousColour(const Blocks& blocks) {
  int most = 1;
  for (int colour = 2; colour < 8; colour++)
    if (blocks.colourCount[colour] > blocks.colourCount[most]) most = colour;
  return most;
}

Line NestedSearchLine(const Position& start, int level, double seconds, uint64_t seed) {
  RolloutBudget budget(seconds, seed, 64);  // the clock read every 64 searches
  return BestOfSearches(start, budget, level, [&] { return Nested(start, level, budget); });
}
