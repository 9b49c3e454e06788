#include "solver/hint.h"

#include <chrono>

Line HintLine(const Position& position, const SearchBudget& budget, const std::atomic<bool>* cancel) {
  SearchBudget hint = budget;
  hint.tailShare = 0;  // the tail's search could not change the first move
  if (position.rules == RuleSet::CrazyShift) {
    hint.depth = CrazyHintDepth;
    if (hint.maxWidth > CrazyHintWidth) hint.maxWidth = CrazyHintWidth;
  }
  return SearchBestLine(position, hint, DefaultWeights(position.rules), cancel);
}

HintedGame PlayHints(const Position& start, const SearchBudget& perMove, int mostMoves, double seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point begin = Clock::now();
  HintedGame played{start, {}, false, 0};
  Blocks blocks;
  while (static_cast<int>(played.moves.size()) < mostMoves) {
    if (seconds > 0 && std::chrono::duration<double>(Clock::now() - begin).count() >= seconds) break;
    FindBlocks(played.end, blocks);
    if (blocks.count == 0) {
      played.over = true;
      break;
    }
    Line line = HintLine(played.end, perMove);
    played.searched += line.searched;
    if (line.moves.empty()) break;
    PlayMove(played.end, line.moves[0]);
    played.moves.push_back(line.moves[0]);
  }
  FindBlocks(played.end, blocks);
  played.over = blocks.count == 0;
  return played;
}
