// The main window's state and the requests made of it.
#include "main_window/main_window.h"

#include "data_folder/data_folder.h"
#include "storage/settings.h"

GameState game;
HWND mainWindow;
HDC windowDC;
unsigned char drawBackground = 1;

static void RedrawClientArea(HWND window, UINT flags) {
  RECT client;
  GetClientRect(window, &client);
  RedrawWindow(window, &client, nullptr, flags);
}

// The paint comes later, through the message loop.
void RequestRepaint(HWND window) {
  RedrawClientArea(window, RDW_INVALIDATE | RDW_NOCHILDREN | RDW_ERASENOW);
}

void RequestRepaintWithErase(HWND window) {
  RedrawClientArea(window, RDW_INVALIDATE | RDW_NOCHILDREN | RDW_ERASENOW | RDW_ERASE);
}

void SetTileDir() {
  if (dataDir[0] == '\0') {  // no data folder known, so no tile folder either
    tileDir[0] = '\0';
    return;
  }
  const char* folder = settings.tileSet == Balls ? "\\boules\\" : "\\formes\\";
  JoinPath(tileDir, sizeof tileDir, dataDir, folder);
}
