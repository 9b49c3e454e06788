// Painting: the background, the board and the next row from their pictures, then the panel,
// as the Windows paint does it, onto the page's canvas.
#include <emscripten.h>

#include <cstdio>

#include "data_folder/data_folder.h"
#include "rules/board_layout.h"
#include "rules/game_state.h"
#include "rules/settling.h"
#include "storage/high_scores.h"
#include "web/cp1252.h"
#include "web/page_calls.h"
#include "web/web_shell.h"
#include "window_layout/window_layout.h"

unsigned char drawBackground = 1;
unsigned char eraseBeforePaint = 0;


static void PaintBoard(const GameState& game) {
  if (eraseBeforePaint) PageEraseWindow();
  eraseBeforePaint = 0;
  static char path[PathSize];  // far too big for the page's stack
  if (drawBackground && JoinPath(path, sizeof path, dataDir, "fond.png")) PageDrawPicture(path, 0, 0);
  PageUseTileFolder(tileDir);
  for (int c = 0; c < BoardSize; c++)
    for (int r = 0; r < BoardSize; r++)
      PageDrawTile(game.shownBoard[r][c], BoardLeft + CellSize * c, BoardTop + CellSize * r);
  for (int i = 0; i < BoardSize; i++) PageDrawTile(game.nextRow[i], BoardLeft + CellSize * i, NextRowTop);
}

static void DrawPanelText(int x, int y, const char* text) {
  char shown[64];
  Cp1252ToUtf8(text, shown, sizeof shown);
  PageDrawText(shown, x, y);
}

static void PaintPanel(const GameState& game) {
  char text[32];
  snprintf(text, sizeof text, "%d           ", static_cast<int>(game.score));
  DrawPanelText(ScorePlace.x, ScorePlace.y, text);
  if (game.selectionValue == 0) {
    DrawPanelText(SelectionPlace.x, SelectionPlace.y, "    -           ");
  } else {
    snprintf(text, sizeof text, "+%d        ", static_cast<int>(game.selectionValue));
    DrawPanelText(SelectionPlace.x, SelectionPlace.y, text);
  }
  bool crazy = game.mode == CrazyShift;
  DrawPanelText(ModePlace.x, ModePlace.y, crazy ? "D\xE9" "calage" : "Normal");
  DrawPanelText(ModeSecondWordPlace.x, ModeSecondWordPlace.y, crazy ? "fou" : " ");
  const HighScoreTable& table = crazy ? crazyScores : normalScores;
  snprintf(text, sizeof text, "%d", static_cast<int>(table.entries[0].score));
  DrawPanelText(BestScorePlace.x, BestScorePlace.y, text);
}

// Run by the page in the animation frame that a repaint request asked for.
extern "C" EMSCRIPTEN_KEEPALIVE void PaintWindow() {
  const GameState& game = GameOnBoard();
  PaintBoard(game);
  PaintPanel(game);
  // What the panel now shows, told to screen readers as well.
  PageShowGameStatus(game.score, game.selectionValue, CountPairs(game) == 0 ? 1 : 0);
  drawBackground = 1;
}
