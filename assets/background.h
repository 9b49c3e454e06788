// "fond.bmp": the window's picture behind the board and the score panel.
#pragma once
#include <cairo.h>

#include <string>

// Drawn BackgroundWidth by BackgroundHeight (window_layout/window_layout.h), the board's well
// where rules/board_layout.h puts it.
void DrawBackground(cairo_t* cr);

// The script that tells the page where the board's frame and the panel's slots lie in the
// picture (PictureLayout), for a screen too narrow for the whole of it.
std::string PictureLayoutScript();
