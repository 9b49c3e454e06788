// The solver's side of the page's hint, run in a worker of its own: the position's bytes in,
// the cell to click out.
#include <emscripten.h>

#include <cstdint>

#include "rules/game_state.h"
#include "solver/hint.h"
#include "web/hint_position.h"

// Under a second, so that the answer comes while the player still waits for it.
constexpr double HintSeconds = 0.8;
constexpr int MostColour = 4;

static uint8_t hintPosition[HintPositionBytes];

static uint32_t WordAt(int at) {
  uint32_t word = 0;
  for (int i = 0; i < 4; i++) word |= static_cast<uint32_t>(hintPosition[at + i]) << (8 * i);
  return word;
}

// Where the worker puts the position's bytes.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* HintPositionBuffer() { return hintPosition; }

// The cell of the block to play, or NoHint: no block left, or bytes that are no position.
extern "C" EMSCRIPTEN_KEEPALIVE int HintForPosition() {
  Position position{};
  position.side = BoardSize;
  const uint8_t mode = hintPosition[HintModeAt];
  if (mode > 1) return NoHint;
  position.rules = mode == 1 ? RuleSet::CrazyShift : RuleSet::Normal;
  for (int r = 0; r < position.side; r++)
    for (int c = 0; c < position.side; c++) {
      const uint8_t colour = hintPosition[HintBoardAt + r * position.side + c];
      if (colour > MostColour) return NoHint;
      position.cell[r][c] = colour;
    }
  for (int i = 0; i < WaitingCells; i++) {
    if (hintPosition[HintNextRowAt + i] > MostColour) return NoHint;
    position.nextRow[i] = hintPosition[HintNextRowAt + i];
  }
  position.randomState = WordAt(HintRandomStateAt);
  position.score = static_cast<int32_t>(WordAt(HintScoreAt));
  SearchBudget budget;
  budget.seconds = HintSeconds;
  const Line line = HintLine(position, budget);
  if (line.moves.empty()) return NoHint;
  return line.moves[0].row * HintRowStep + line.moves[0].column;
}
