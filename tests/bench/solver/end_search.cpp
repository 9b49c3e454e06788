/*
 * Tries to better the tail of a line of play: WithBestFinish replays it until few enough cells are
 * left, searches the moves from there depth first and swaps in a finish that scores higher.
 * EndSearch keeps results by position hash and LineFrom reads them back, so Best must have
 * succeeded first.
 */
#include "end_search.h"

#include <cstddef>
#include <unordered_map>

namespace {

struct Finish {
  int32_t gain;  // the final score less the position's score
  Move move;     // the first move of the best finish; none at an end
  bool ended;
};

class EndSearch {
 public:
  explicit EndSearch(uint64_t nodes) : most_(nodes) {}

  // The best gain from `position` to its end; false when out of positions.
  bool Best(const Position& position, int32_t& gain) {
    const uint64_t hash = PositionHash(position);
    if (auto known = known_.find(hash); known != known_.end()) {
      gain = known->second.gain;
      return true;
    }
    Blocks blocks;
    FindBlocks(position, blocks);
    // Ending here is the answer only when no move is listed: the first move replaces this gain
    // even if its total is lower.
    Finish finish{FinalScore(position) - position.score, {}, true};
    Move moves[MaxCells];
    bool whole[MaxCells];
    const int count = ListMoves(position, blocks, moves, whole);
    for (int m = 0; m < count; m++) {
      if (++made_ > most_) return false;
      Position child = position;
      PlayMove(child, moves[m]);
      int32_t childGain;
      if (!Best(child, childGain)) return false;
      // From a score of 100 to a child at 130 with a gain of 50, total is 80.
      const int32_t total = child.score - position.score + childGain;
      if (finish.ended || total > finish.gain) finish = {total, moves[m], false};
    }
    // Running out of positions returns earlier, so no half-searched result is stored.
    known_[hash] = finish;
    gain = finish.gain;
    return true;
  }

  std::vector<Move> LineFrom(Position position) const {
    std::vector<Move> moves;
    for (;;) {
      const Finish& finish = known_.at(PositionHash(position));
      if (finish.ended) return moves;
      moves.push_back(finish.move);
      PlayMove(position, finish.move);
    }
  }

  uint64_t Made() const { return made_; }

 private:
  uint64_t most_, made_ = 0;
  std::unordered_map<uint64_t, Finish> known_;
};

}  // namespace

Line WithBestFinish(const Position& start, const Line& line, int cells, uint64_t nodes) {
  Position at = start;
  size_t kept = 0;
  while (kept < line.moves.size() && CellsLeft(at) > cells) PlayMove(at, line.moves[kept++]);
  EndSearch search(nodes);
  int32_t gain;
  Line better = line;
  better.searched += search.Made();
  // Best must be tested first, as it sets gain only on success; a tie keeps the given line.
  if (!search.Best(at, gain) || at.score + gain <= line.score) return better;
  better.moves.resize(kept);
  for (const Move& move : search.LineFrom(at)) better.moves.push_back(move);
  better.score = at.score + gain;
  better.value = better.score;
  return better;
}
