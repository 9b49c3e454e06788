// The Options dialog: mode of the next game, tile set and pop sound.
#include <windows.h>

#include "dialogs/dialogs.h"
#include "main_window/main_window.h"
#include "resources/resource.h"
#include "rules/game_state.h"
#include "storage/settings.h"

static void ShowSettings(HWND dialog) {
  if (settings.pendingMode == CrazyShift) CheckDlgButton(dialog, IdcModeCrazy, BST_CHECKED);
  if (settings.pendingMode == Normal) CheckDlgButton(dialog, IdcModeNormal, BST_CHECKED);
  if (settings.tileSet == Balls) CheckDlgButton(dialog, IdcTilesBalls, BST_CHECKED);
  if (settings.tileSet == Shapes) CheckDlgButton(dialog, IdcTilesShapes, BST_CHECKED);
  if (settings.soundOn == 1) CheckDlgButton(dialog, IdcSound, BST_CHECKED);
}

// "Normal" and "Formes" are never read: a group with nothing checked gives 0.
static void TakeSettings(HWND dialog) {
  settings.pendingMode = IsDlgButtonChecked(dialog, IdcModeCrazy) ? CrazyShift : Normal;
  settings.tileSet = IsDlgButtonChecked(dialog, IdcTilesBalls) ? Balls : Shapes;
  settings.soundOn = IsDlgButtonChecked(dialog, IdcSound) ? 1 : 0;
}

static void ConfirmOptions(HWND dialog) {
  TakeSettings(dialog);
  EndDialog(dialog, 0);
  SetTileDir();
  RequestRepaintWithErase(mainWindow);
  SaveSettings();
  // The running game keeps its mode until the next new game.
  if (settings.pendingMode != game.mode) {
    MessageBoxA(mainWindow,
                "Le nouveau mode de jeu ne sera pris en compte \n"
                "qu'apres la creation d'une nouvelle partie.",
                "Gribouk", MB_OK);
  }
}

INT_PTR CALLBACK OptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    ShowSettings(dialog);
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      ConfirmOptions(dialog);
      return TRUE;
    case IDCANCEL:  // also Esc and the close box
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}
