#include "nested_search.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Nesting {
  Clock::time_point deadline;
  uint64_t random;
  uint64_t nodes = 0;
  bool late = false;
  // The clock is read every 64 searches; once late, every level stops.
  bool OutOfTime() {
    if ((++nodes & 63) == 0 && Clock::now() >= deadline) late = true;
    return late;
  }
  uint32_t Next(uint32_t below) {
    random ^= random << 13;
    random ^= random >> 7;
    random ^= random << 17;
    return static_cast<uint32_t>((random >> 11) % below);
  }
};

struct Scored {
  int32_t score = INT32_MIN;
  std::vector<Move> moves;
};

// A random game: any block but one of the most numerous colour, that one once nothing else is left.
Scored Playout(Position position, Nesting& nesting) {
  Scored played;
  Blocks blocks;
  FindBlocks(position, blocks);
  const int kept = MostNumerousColour(blocks);
  while (blocks.count > 0) {
    int others[MaxCells], count = 0;
    for (int b = 0; b < blocks.count; b++)
      if (position.cell[blocks.first[b].row][blocks.first[b].column] != kept) others[count++] = b;
    const int block = count > 0 ? others[nesting.Next(static_cast<uint32_t>(count))]
                                : static_cast<int>(nesting.Next(static_cast<uint32_t>(blocks.count)));
    PlayMove(position, blocks.first[block]);
    played.moves.push_back(blocks.first[block]);
    FindBlocks(position, blocks);
  }
  played.score = FinalScore(position);
  return played;
}

Scored Nested(const Position& start, int level, Nesting& nesting) {
  if (level == 0) return Playout(start, nesting);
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
      Scored below = Nested(child, level - 1, nesting);
      if (below.score > best.score) {
        best.score = below.score;
        best.moves = played;
        best.moves.push_back(moves[m]);
        best.moves.insert(best.moves.end(), below.moves.begin(), below.moves.end());
      }
      late = nesting.OutOfTime();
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
  Nesting nesting{Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)),
                  seed * 0x9e3779b97f4a7c15ull + 1};
  Line best = GreedyLine(start);
  do {
    Scored found = Nested(start, level, nesting);
    if (found.score > best.score) {
      best.score = found.score;
      best.value = found.score;
      best.moves = found.moves;
      best.nodes = nesting.nodes;
    }
  } while (!nesting.late && Clock::now() < nesting.deadline);
  best.width = level;
  return best;
}
