// The par of a Normal deal for the page: the best line the solver finds from the deal's start,
// searched in a worker of its own while the player plays.
#include <emscripten.h>

#include <cstdint>

#include "rules/game_state.h"
#include "solver/beam_search.h"
#include "solver/position.h"
#include "web/hint_position.h"

// A node budget and no time limit, so that a deal's par is the same on every machine (a few
// seconds on a desktop's browser).
constexpr uint64_t ParNodes = 1200000;
// A Normal game destroys two cells a move at least.
constexpr int MostParMoves = BoardSize * BoardSize / 2;

static uint8_t parMoves[MostParMoves];
static int parMoveCount = 0;

// The par's moves, each a cell row * HintRowStep + column, clicked twice.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* ParMoves() { return parMoves; }
extern "C" EMSCRIPTEN_KEEPALIVE int ParMoveCount() { return parMoveCount; }

// The score of the best line found for deal number `deal` in Normal; its moves as above.
extern "C" EMSCRIPTEN_KEEPALIVE int ParOfDeal(uint32_t deal) {
  SearchBudget budget;
  budget.nodes = ParNodes;
  const Line line = SearchBestLine(DealPosition(deal, RuleSet::Normal), budget, DefaultWeights(RuleSet::Normal));
  parMoveCount = 0;
  for (const Move& move : line.moves)
    if (parMoveCount < MostParMoves) parMoves[parMoveCount++] = static_cast<uint8_t>(move.row * HintRowStep + move.column);
  return line.score;
}
