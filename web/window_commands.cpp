// The board click and the menu commands, as the Windows window procedure runs them.
#include <emscripten.h>

#include "commands/menu_commands.h"
#include "rules/board_click.h"
#include "rules/board_layout.h"
#include "rules/game_state.h"
#include "rules/undo.h"
#include "storage/settings.h"
#include "web/dialogs.h"
#include "web/page_calls.h"
#include "web/recorded_game.h"
#include "web/shared_table.h"
#include "web/web_shell.h"

void RequestRepaint() { PageRequestFrame(); }

void RequestRepaintWithErase() {
  eraseBeforePaint = 1;
  PageRequestFrame();
}

// x, y: the canvas pixel, which is the Windows client point.
extern "C" EMSCRIPTEN_KEEPALIVE void ClickWindowAt(int x, int y) {
  if (Viewing()) return;
  const int32_t scoreBefore = game.score;
  ActOnDestruction(ClickBoardAt(game, settings, x, y));
  NoteBoardClick(scoreBefore);
  drawBackground = 0;
  RequestRepaint();
}

// The click at the middle of a board cell, for the keyboard and the hint; a cell off the
// board is the click off it, at (0, 0), which clears the selection.
extern "C" EMSCRIPTEN_KEEPALIVE void ClickCell(int row, int column) {
  if (row < 0 || row >= BoardSize || column < 0 || column >= BoardSize) {
    ClickWindowAt(0, 0);
    return;
  }
  ClickWindowAt(BoardLeft + CellSize * column + CellSize / 2, BoardTop + CellSize * row + CellSize / 2);
}

extern "C" EMSCRIPTEN_KEEPALIVE void RunMenuCommand(int id) {
  if (Viewing()) return;
  switch (id) {
    case CmdQuit:
      PlaceWaitingEntries();
      PageShowEnded();
      break;
    case CmdUndo:
      UndoLastAction(game);
      NoteUndo();
      RequestRepaintWithErase();
      break;
    case CmdOptions:
      OpenOptionsDialog();
      break;
    case CmdNewGame:
      StartNewGame(game, settings);
      SetTileDir();
      RequestRepaint();
      NoteNewGame();
      break;
    case CmdHelp:
      PageOpenDialog("dlg-help");
      break;
    case CmdAbout:
      PageOpenDialog("dlg-about");
      break;
    case CmdHighScores:
      RunScoresDialog();
      break;
  }
}

// The page is being closed.
extern "C" EMSCRIPTEN_KEEPALIVE void EndGribouk() { PlaceWaitingEntries(); }
