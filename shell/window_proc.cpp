// The main window procedure: board clicks, menu commands, paints and closing.
#include <windows.h>

#include "dialogs/dialogs.h"
#include "resources/resource.h"
#include "rules/board_click.h"
#include "rules/undo.h"
#include "shell/painting.h"
#include "shell/shell.h"
#include "shell/sound.h"
#include "storage/settings.h"

// Where the cursor is now, not where the message says: the press may have waited in a queue.
static void ClickOnBoard(HWND window) {
  POINT cursor;
  GetCursorPos(&cursor);
  ScreenToClient(window, &cursor);
  ActOnDestruction(ClickBoardAt(game, settings, cursor.x, cursor.y));
  drawBackground = 0;
  RequestRepaint(window);
}

static void RunCommand(HWND window, int id) {
  switch (id) {
    case CmdQuit:
      DestroyWindow(window);  // no quit message: the loop ends with the window
      break;
    case CmdUndo:
      UndoLastAction(game);
      RequestRepaintWithErase(window);
      break;
    case CmdOptions:
      DialogBoxParamA(nullptr, MAKEINTRESOURCEA(OptionsDialog), nullptr, OptionsDlgProc, 0);
      break;
    case CmdNewGame:
      StartNewGame(game, settings);
      SetTileDir();
      RequestRepaint(window);
      break;
    case CmdHelp:
      ShowHelpBox();
      break;
    case CmdAbout:
      ShowAboutBox();
      break;
    case CmdHighScores:
      RunScoresDialog();
      break;
  }
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      ClickOnBoard(window);
      return 0;
    case WM_COMMAND:
      RunCommand(window, LOWORD(wParam));
      return 0;
    case WM_PAINT:
      PaintMainWindow(window);
      return 0;
    case WM_TIMER:
      if (wParam != SoundLibraryTimer) break;
      KillTimer(window, SoundLibraryTimer);
      LoadSoundLibrary();
      return 0;
    case WM_CLOSE:
      PostQuitMessage(0);
      DestroyWindow(window);
      return 1;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
