// What the reliability tests measure and check on the running game.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tests/dialogs/dialog_driver.h"

extern const char OptionsCaption[];
extern const char ScoresCaption[];
extern const char NameCaption[];
extern const char BoxCaption[];  // the mode message and the reset question

// Live GDI and USER objects of this process, and its private bytes (commit charge).
int GdiObjectCount();
int UserObjectCount();
size_t PrivateBytes();

// The invariants of the game state that hold between any two operations.
testing::AssertionResult GameStateIsConsistent();

// A press of the left button as the player makes it: the cursor at that client
// position of the window, the press through the message queue.
void PressAt(HWND window, int x, int y);
void PostCommand(HWND window, int id);
// Runs what waits in this thread's queue, paints included.
void DrainMessages();

// The centre of a board cell in client pixels.
POINT CellCentre(int row, int column);
// A cell with a neighbour of its colour, that is one a click highlights; false when none is left.
bool FindBlockCell(int* row, int* column);

// A pair in the top row on a chessboard of two other colours, highlighted through the
// window: the next click on it ends the game.
void DealLastPair(HWND window);

// The shown dialogs and boxes of this thread with that caption (the main window has the
// caption of the boxes, not their class), and one that is not among `before`.
std::vector<HWND> ShownDialogs(const char* caption);
HWND NewDialog(const char* caption, const std::vector<HWND>& before);
// Steps that wait for the dialog or box and then act on it.
Step WhenShown(const char* caption, std::function<void(HWND)> act);
Step PostTo(const char* caption, int id);

// The Data folder of the build, beside Gribouk.exe, with a trailing backslash.
std::string BuildDataFolder();
