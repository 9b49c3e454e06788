// Drives the real dialogs and message boxes from inside their own modal loops.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// A step runs at a timer tick, inside whichever modal loop is running then. It returns
// false when what it acts on is not there yet, to be tried again at the next tick.
using Step = std::function<bool()>;

// Calls `open` (which runs a dialog or a box) and plays the steps in order meanwhile.
// A step that never happens, or a window still open once the steps are done, ends
// every modal loop with a quit message and fails the test.
void RunWithSteps(const std::function<void()>& open, std::vector<Step> steps);

// The visible top-level window of this thread with this caption, or null.
HWND FindShownWindow(const char* caption);
// A step that waits for that window and then acts on it.
Step When(const char* caption, std::function<void(HWND)> act);

std::string ItemText(HWND dialog, int id);
std::wstring WideText(HWND window);
std::wstring MessageBoxText(HWND box);  // the text of the box, not its caption
std::wstring FromCp1252(const std::string& text);

void Click(HWND dialog, int id);
// As the key comes in through the modal loop, to the control with the focus.
void PressKey(HWND dialog, UINT key);
void PressCloseBox(HWND window);
// The button with id 2, the Esc key and the close box: all three send the command 2.
extern const std::function<void(HWND)> SendCancelWays[3];

// A visible window standing in for the main window; counts its background erases.
HWND CreateTestMainWindow();
extern int mainWindowErases;
