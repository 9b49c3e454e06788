// "fond.bmp": the window's picture behind the board and the score panel.
#pragma once
#include <cairo.h>

const int kBackgroundWidth = 355;
const int kBackgroundHeight = 334;

void DrawBackground(cairo_t* cr);
