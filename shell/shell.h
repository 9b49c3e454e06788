// The main window and what the rest of the program reaches it through.
#pragma once
#include <windows.h>

#include "rules/settling.h"

// The game of this program, the one on the window.
extern GameState game;

extern HWND mainWindow;
extern HDC windowDC;
extern unsigned char drawBackground;  // 0 only for the paint that follows a board click

// The folder of the running executable, without a trailing backslash; empty when its path
// does not fit in size bytes.
void GetModuleDir(char* buffer, int size);
// tileDir = dataDir + "\formes\" or "\boules\", after the tile set in use; empty with no dataDir
// or when it would not fit.
void SetTileDir();

// The name-entry dialog, modal: true when the player confirmed with OK, false when it
// ended otherwise (the program is being asked to quit).
bool RunNameDialog();
// The high-scores dialog, modal.
void RunScoresDialog();
// After a board click: the pop sound of a destruction, then the game-end step when no pair
// is left (the fanfare, the name dialog, the entry placed and the high-scores dialog).
void ActOnDestruction(const Destruction& destruction);

// Its one timer, set at start-up: timers come after paints, so the sound library is loaded
// once the first paint is on the screen.
constexpr UINT_PTR SoundLibraryTimer = 1;

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PaintBoard();

// Repaint requests: without erase (0x241) after a click or a new game, with erase (0x245).
void RequestRepaint(HWND window);
void RequestRepaintWithErase(HWND window);
