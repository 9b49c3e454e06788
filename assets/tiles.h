// The cell pictures of the two tile sets, CellSize by CellSize (rules/board_layout.h).
#pragma once
#include <cairo.h>

#include "rules/board_layout.h"

enum TileSet { kShapes = 0, kBalls = 1 };

// The empty cell at x, y: the board well, also painted under the board of the background.
void DrawEmptyCell(cairo_t* cr, double x, double y);
// The picture of a board value (0, 1 to 4, or 10 to 40 for highlighted) at the origin.
void DrawTile(cairo_t* cr, TileSet tileSet, int value);
// The outline shape of colour 1 to 4, centred in a cell of the given size at x, y.
void DrawShape(cairo_t* cr, int colour, bool highlighted, double x, double y, double cellSize);
