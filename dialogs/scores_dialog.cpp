// The high-scores dialog: both tables as the file holds them, and their reset.
#include <windows.h>

#include <cstdio>

#include "dialogs/dialogs.h"
#include "main_window/main_window.h"
#include "resources/resource.h"
#include "storage/high_scores.h"

static void ShowTables(HWND dialog) {
  LoadScores();
  char normalText[HighScoreCount][50];
  char crazyText[HighScoreCount][50];
  for (int i = 0; i < HighScoreCount; i++) {
    snprintf(normalText[i], sizeof normalText[i], "%d", static_cast<int>(normalScores.entries[i].score));
    snprintf(crazyText[i], sizeof crazyText[i], "%d", static_cast<int>(crazyScores.entries[i].score));
  }
  for (int i = 0; i < HighScoreCount; i++)
    SetDlgItemTextA(dialog, IdcFirstCrazyName + 2 * i, crazyScores.entries[i].name);
  for (int i = 0; i < HighScoreCount; i++)
    SetDlgItemTextA(dialog, IdcFirstNormalName + 2 * i, normalScores.entries[i].name);
  for (int i = 0; i < HighScoreCount; i++)
    SetDlgItemTextA(dialog, IdcFirstNormalName + 2 * i + 1, normalText[i]);
  for (int i = 0; i < HighScoreCount; i++)
    SetDlgItemTextA(dialog, IdcFirstCrazyName + 2 * i + 1, crazyText[i]);
}

// "R.A.Z.", Esc and the close box all ask first; No leaves the dialog open. No is the
// default button, so that Esc then Enter, as when closing any box, erases nothing.
static bool ConfirmReset(HWND dialog) {
  int answer = MessageBoxA(mainWindow, "Remise A Zero...\nEtes vous sur??", "Gribouk",
                           MB_ICONWARNING | MB_YESNO | MB_DEFBUTTON2);
  if (answer != IDYES) return false;
  ResetScores();
  EndDialog(dialog, IDCANCEL);
  return true;
}

INT_PTR CALLBACK ScoresDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    ShowTables(dialog);
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      EndDialog(dialog, 0);
      return TRUE;
    case IDCANCEL:
      return ConfirmReset(dialog) ? TRUE : FALSE;
    default:
      return FALSE;
  }
}
