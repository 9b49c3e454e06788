// The children of a position as the searches make them: every move listed, played on a copy,
// and summed without finding the child's blocks.
#pragma once
#include <algorithm>
#include <vector>

#include "solver/position.h"

// A child kept for the choice of a depth: its value, its board's hash, and how it was made.
struct Candidate {
  int64_t value;
  uint64_t hash;
  uint32_t parent;
  Move move;
};

// A total order, so that the positions chosen never depend on the threads that made them.
inline bool Better(const Candidate& a, const Candidate& b) {
  if (a.value != b.value) return a.value > b.value;
  if (a.hash != b.hash) return a.hash < b.hash;
  if (a.parent != b.parent) return a.parent < b.parent;
  return a.move.row != b.move.row ? a.move.row < b.move.row : a.move.column < b.move.column;
}

// The boards met so far among up to `most` of them: open addressing on their hashes, 0 free.
class BoardsSeen {
 public:
  explicit BoardsSeen(size_t most) : seen_(most * 2 + 1, 0) {}
  // True the first time a board's hash is met.
  bool First(uint64_t hash) {
    const uint64_t key = hash | 1;
    size_t slot = key % seen_.size();
    while (seen_[slot] != 0 && seen_[slot] != key) slot = (slot + 1) % seen_.size();
    if (seen_[slot] == key) return false;
    seen_[slot] = key;
    return true;
  }

 private:
  std::vector<uint64_t> seen_;
};

// Where the first candidate of each board lies among the first `count`, up to `enough` boards:
// in an order by Better, the best of each.
inline std::vector<size_t> FirstOfEachBoard(const std::vector<Candidate>& candidates, size_t count, size_t enough) {
  BoardsSeen seen(count);
  std::vector<size_t> first;
  for (size_t i = 0; i < count && first.size() < enough; i++)
    if (seen.First(candidates[i].hash)) first.push_back(i);
  return first;
}

// Plays move m of those ListMoves gave for `parent` on `child`, a copy of it; returns the cells
// taken and their colour.
inline Selection PlayListedMove(const Blocks& blocks, const Move moves[], const bool lightsWhole[], int m,
                                Position& child, uint8_t& colour) {
  const Selection removed = lightsWhole[m] ? BlockCells(blocks, blocks.label[moves[m].row][moves[m].column])
                                           : LightBlock(child, moves[m]);
  colour = child.cell[moves[m].row][moves[m].column];
  DestroySelection(child, removed);
  return removed;
}

// A child's sums, from its parent's blocks and colours.
inline BlockSums ChildSums(const Position& child, const Blocks& parent, const Selection& removed, uint8_t colour) {
  if (child.rules == RuleSet::CrazyShift) return SumBlocks(child);  // the waiting row may have come in
  int counts[8];
  std::copy(parent.colourCount, parent.colourCount + 8, counts);
  counts[colour] -= removed.count;
  return SumBlocks(child, counts, parent, removed);
}

// Calls visit(move, child, sum) for each move of `parent`, in the order ListMoves gives; sum()
// gives the child's sums, made only when asked for.
template <class Visit>
void ForEachChild(const Position& parent, Visit&& visit) {
  Blocks blocks;
  Move moves[MaxCells];
  bool lightsWhole[MaxCells];
  FindBlocks(parent, blocks);
  const int count = ListMoves(parent, blocks, moves, lightsWhole);
  for (int m = 0; m < count; m++) {
    Position child = parent;
    uint8_t colour;
    const Selection removed = PlayListedMove(blocks, moves, lightsWhole, m, child, colour);
    const auto sum = [&] { return ChildSums(child, blocks, removed, colour); };
    visit(moves[m], static_cast<const Position&>(child), sum);
  }
}

// All the children of a position at once, with their boards' hashes: the search looks their
// boards up in a table too large for the cache, and asks for them all before it reads one.
// Too large for a small thread's stack: the caller keeps it.
struct ChildBatch {
  Blocks blocks;
  int count = 0;
  Move moves[MaxCells];
  Selection removed[MaxCells];
  uint8_t colour[MaxCells];
  uint64_t hash[MaxCells];
  Position child[MaxCells];
};

inline void MakeChildren(const Position& parent, ChildBatch& batch) {
  bool lightsWhole[MaxCells];
  FindBlocks(parent, batch.blocks);
  batch.count = ListMoves(parent, batch.blocks, batch.moves, lightsWhole);
  for (int m = 0; m < batch.count; m++) {
    batch.child[m] = parent;
    batch.removed[m] = PlayListedMove(batch.blocks, batch.moves, lightsWhole, m, batch.child[m], batch.colour[m]);
    batch.hash[m] = PositionHash(batch.child[m]);
  }
}
