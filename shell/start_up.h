// The steps of start-up that WinMain runs in order, each callable on its own.
#pragma once
#include <windows.h>

// dataDir = dataDir + "\Data\"; left empty when dataDir is empty or the result would not fit.
void AppendDataFolder();

// The class "std" of the main window, then the window itself, stored in mainWindow.
void RegisterMainClass(HINSTANCE instance);
HWND CreateMainWindow(HINSTANCE instance);
// Both, then the window shown and windowDC taken for the rest of the run; false with no window.
bool OpenMainWindow(HINSTANCE instance);

// Runs until GetMessageA, filtered on mainWindow, stops returning 1, and returns that result.
int RunMessageLoop();
