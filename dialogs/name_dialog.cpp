// The name-entry dialog of a game that entered the high scores.
#include <windows.h>

#include <cstring>

#include "dialogs/dialogs.h"
#include "resources/resource.h"
#include "storage/settings.h"

// Both forms of the name from the field, cut to its first 255 characters.
static void TakeNameFromField(HWND dialog) {
  GetDlgItemTextA(dialog, IdcPlayerName, settings.playerName, NameSize);
  std::memcpy(settings.storedPlayerName, settings.playerName, NameSize);
  EncodeName(settings.storedPlayerName);
}

INT_PTR CALLBACK NameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemTextA(dialog, IdcPlayerName, settings.playerName);
      return FALSE;
    case WM_DESTROY:
      // When the dialog ends without OK (the program is asked to quit), the entry
      // still gets the name the field showed; after OK this changes nothing.
      TakeNameFromField(dialog);
      return FALSE;
    case WM_COMMAND:
      break;
    default:
      return FALSE;
  }
  switch (LOWORD(wParam)) {
    case IDOK:
      TakeNameFromField(dialog);
      EndDialog(dialog, IDOK);
      SaveSettings();
      return TRUE;
    case IDCANCEL:  // Esc and the close box: only OK ends this dialog
      return TRUE;
    default:
      return FALSE;
  }
}
