// The paint sequence of the main window.
#pragma once
#include <windows.h>

// PaintBoard through windowDC, the score panel through the paint device context,
// then drawBackground back to 1.
void PaintMainWindow(HWND window);
// BeginPaint, the five panel values in the panel font, EndPaint.
void PaintPanel(HWND window);
