// The name-entry dialog of a game that entered the high scores. The page cannot wait for
// it: the entry waits here until OK, and a second game that ends meanwhile waits behind it.
#include <emscripten.h>

#include <cstring>

#include "storage/settings.h"
#include "web/cp1252.h"
#include "web/dialogs.h"
#include "web/page_calls.h"
#include "web/web_shell.h"

constexpr int MostWaitingEntries = 16;
static PendingEntry waitingEntries[MostWaitingEntries];
static int waitingCount = 0;

static PendingEntry TakeFirstWaitingEntry() {
  PendingEntry entry = waitingEntries[0];
  waitingCount--;
  memmove(waitingEntries, waitingEntries + 1, sizeof waitingEntries[0] * waitingCount);
  return entry;
}

void OpenNameDialog() {
  char shown[NameSize * 3];
  Cp1252ToUtf8(settings.playerName, shown, sizeof shown);
  PageSetField("name-1007", shown);
  PageOpenDialog("dlg-name");
}

void AskPlayerName(PendingEntry entry) {
  // Sixteen games ended under one open name dialog: the oldest is placed now, with the
  // name as it stands, rather than lost.
  if (waitingCount == MostWaitingEntries) {
    EnterHighScore(TakeFirstWaitingEntry());
    StoreFiles();
  }
  waitingEntries[waitingCount++] = entry;
  if (waitingCount == 1) OpenNameDialog();
}

// Both forms of the name from the field, cut to its first 255 characters.
static void TakeNameFromField() {
  static char fieldText[NameSize * 4];  // a character of code page 1252 is at most 3 bytes of UTF-8
  PageGetField("name-1007", fieldText, sizeof fieldText);
  Utf8ToCp1252(fieldText, settings.playerName, NameSize);
  memcpy(settings.storedPlayerName, settings.playerName, NameSize);
  EncodeName(settings.storedPlayerName);
}

// OK: the name taken and saved, then the entry placed.
extern "C" EMSCRIPTEN_KEEPALIVE void ConfirmName() {
  TakeNameFromField();
  PageCloseDialog("dlg-name");
  SaveSettings();
  if (waitingCount > 0) {
    EnterHighScore(TakeFirstWaitingEntry());
    RunScoresDialog();
  }
  StoreFiles();
  // The new best score at once: on Windows the paint that follows the entry shows it.
  RequestRepaint();
  if (waitingCount > 0) OpenNameDialog();
}

// The program ends with names still asked for (the page's "Quitter", or the page closed):
// as a dialog ended by the quit message, each entry is placed with the name the field
// shows, unsaved in the settings, and no high-scores dialog follows.
void PlaceWaitingEntries() {
  if (waitingCount > 0) {
    TakeNameFromField();
    PageCloseDialog("dlg-name");
  }
  while (waitingCount > 0) EnterHighScore(TakeFirstWaitingEntry());
  StoreFiles();
}
