// The main window's state, which the shell and the dialogs both reach, and the requests the
// dialogs make of it: the game it shows, its tile folder, its repaints.
#pragma once
#include <windows.h>

#include "rules/game_state.h"

// The game of this program, the one on the window.
extern GameState game;

extern HWND mainWindow;
extern HDC windowDC;
extern unsigned char drawBackground;  // 0 only for the paint that follows a board click

// tileDir = dataDir + "\formes\" or "\boules\", after the tile set in use; empty with no dataDir
// or when it would not fit.
void SetTileDir();

// Repaint requests: without erase (0x241) after a click or a new game, with erase (0x245).
// The paint comes later, through the message loop.
void RequestRepaint(HWND window);
void RequestRepaintWithErase(HWND window);
