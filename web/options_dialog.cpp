// The Options dialog: mode of the next game, tile set and pop sound.
#include <emscripten.h>

#include "rules/game_state.h"
#include "storage/settings.h"
#include "web/dialogs.h"
#include "web/page_calls.h"
#include "web/web_shell.h"

void OpenOptionsDialog() {
  PageSetChecked("opt-1001", settings.pendingMode == Normal);
  PageSetChecked("opt-1002", settings.pendingMode == CrazyShift);
  PageSetChecked("opt-1004", settings.tileSet == Balls);
  PageSetChecked("opt-1005", settings.tileSet == Shapes);
  PageSetChecked("opt-1003", settings.soundOn == 1);
  PageOpenDialog("dlg-options");
}

// OK, with the states of "Decalage Fou", "Boules" and "Son"; "Normal" and "Formes" are
// never read: a group with nothing checked gives 0.
extern "C" EMSCRIPTEN_KEEPALIVE void ConfirmOptions(int crazyChecked, int ballsChecked, int soundChecked) {
  settings.pendingMode = crazyChecked ? CrazyShift : Normal;
  settings.tileSet = ballsChecked ? Balls : Shapes;
  settings.soundOn = soundChecked ? 1 : 0;
  PageCloseDialog("dlg-options");
  SetTileDir();
  RequestRepaintWithErase();
  SaveSettings();
  StoreFiles();
  ShowModeNoticeIfPending();
}

// The running game keeps its mode until the next new game.
void ShowModeNoticeIfPending() {
  if (settings.pendingMode == game.mode) return;
  ShowMessage(
      "Le nouveau mode de jeu ne sera pris en compte \n"
      "qu'apres la creation d'une nouvelle partie.",
      "Gribouk");
}
