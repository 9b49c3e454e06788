// What the reliability tests measure and check on the running game.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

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

// The Data folder of the build, beside Gribouk.exe, with a trailing backslash.
std::string BuildDataFolder();
