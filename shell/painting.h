// The paint sequence of the main window.
#pragma once
#include <windows.h>

// PaintBoard, then the score panel, both through windowDC, then drawBackground back to 1.
void PaintMainWindow(HWND window);
// The five panel values in the panel font, then the whole window validated.
void PaintPanel(HWND window);
