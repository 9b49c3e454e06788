// The main window and what the rest of the program reaches it through.
#pragma once
#include <windows.h>

#include "main_window/main_window.h"
#include "rules/settling.h"

// The folder of the running executable, without a trailing backslash; empty when its path
// does not fit in size bytes.
void GetModuleDir(char* buffer, int size);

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
