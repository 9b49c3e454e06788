// "fond.bmp": the window's picture behind the board and the score panel.
#pragma once
#include <cairo.h>

#include <string>

const int kBackgroundWidth = 355;
const int kBackgroundHeight = 334;

void DrawBackground(cairo_t* cr);

// The script that tells the page where the board's frame and the panel's slots lie in the
// picture (PictureLayout), for a screen too narrow for the whole of it.
std::string PictureLayoutScript();
