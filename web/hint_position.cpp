// The game on the board as a hint's position, for the solver's worker.
#include "web/hint_position.h"

#include <emscripten.h>

#include <cstdint>

#include "rules/game_state.h"
#include "rules/settling.h"
#include "web/page_calls.h"
#include "web/shared_table.h"
#include "web/web_shell.h"

static uint8_t hintPosition[HintPositionBytes];

static void PutWord(int at, uint32_t word) {
  for (int i = 0; i < 4; i++) hintPosition[at + i] = static_cast<uint8_t>(word >> (8 * i));
}

// The bytes of the position now, or null while a game of the table is viewed.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* WriteHintPosition() {
  if (Viewing()) return nullptr;
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++)
      hintPosition[HintBoardAt + r * BoardSize + c] = static_cast<uint8_t>(game.board[r][c]);
  for (int i = 0; i < BoardSize; i++) hintPosition[HintNextRowAt + i] = static_cast<uint8_t>(game.nextRow[i]);
  hintPosition[HintModeAt] = game.mode;
  PutWord(HintRandomStateAt, game.randomState);
  PutWord(HintScoreAt, static_cast<uint32_t>(game.score));
  return hintPosition;
}

// "Indice" once no pair is left: there is nothing to search, and the player is told so. 1 then.
extern "C" EMSCRIPTEN_KEEPALIVE int TellNoMoveLeft() {
  if (Viewing() || CountPairs(game) != 0) return 0;
  PageShowNotice("Plus aucun coup possible : la partie est termin\u00e9e.");
  return 1;
}
