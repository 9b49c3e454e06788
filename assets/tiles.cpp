#include "tiles.h"

#include <cmath>

#include "drawing.h"

namespace {
const Rgb kWhite = {1.0, 1.0, 1.0};
const Rgb kGridLine = {0.07, 0.09, 0.17};
const Rgb kWellTop = {0.15, 0.18, 0.32};
const Rgb kWellBottom = {0.11, 0.14, 0.26};

// The cell's square in `edge`, then a rounded patch inside it shaded from `from` to `to` by
// `shade`, which this takes over.
void FillFramedCell(cairo_t* cr, Rgb edge, cairo_pattern_t* shade, Rgb from, Rgb to) {
  SetColour(cr, edge);
  cairo_rectangle(cr, 0, 0, CellSize, CellSize);
  cairo_fill(cr);
  AddColourStop(shade, 0.0, from);
  AddColourStop(shade, 1.0, to);
  RoundedRectangle(cr, 1, 1, CellSize - 2, CellSize - 2, 2);
  cairo_set_source(cr, shade);
  cairo_fill(cr);
  cairo_pattern_destroy(shade);
}

// A highlighted cell is lit in a pale tint of its colour, so a whole block reads as one bright patch.
void DrawLitCell(cairo_t* cr, int colour) {
  Rgb tint = MixColours(tileColours[colour], kWhite, 0.6);
  FillFramedCell(cr, MixColours(tint, kGridLine, 0.3), cairo_pattern_create_radial(10, 10, 0, 10, 10, 14), kWhite, tint);
}

// Each colour has its own outline, so that the colours can be told apart without seeing them.
void ShapePath(cairo_t* cr, int colour) {
  switch (colour) {
    case 1:  // circle
      cairo_new_sub_path(cr);
      cairo_arc(cr, 10, 10, 7.0, 0, 2 * M_PI);
      break;
    case 2:  // triangle, point up
      cairo_move_to(cr, 10, 2.2);
      cairo_line_to(cr, 18.2, 16.8);
      cairo_line_to(cr, 1.8, 16.8);
      cairo_close_path(cr);
      break;
    case 3:  // square
      RoundedRectangle(cr, 3.5, 3.5, 13, 13, 1.5);
      break;
    default:  // diamond
      cairo_move_to(cr, 10, 1.2);
      cairo_line_to(cr, 18.8, 10);
      cairo_line_to(cr, 10, 18.8);
      cairo_line_to(cr, 1.2, 10);
      cairo_close_path(cr);
      break;
  }
}

void DrawBall(cairo_t* cr, int colour, bool highlighted) {
  Rgb base = tileColours[colour];
  if (highlighted) base = MixColours(base, kWhite, 0.1);
  const double cx = 10, cy = 9.8, radius = 8.3;
  // A soft shadow below and right of the ball.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx + 0.8, cy + 1.2, radius, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, highlighted ? 0.25 : 0.4);
  cairo_fill(cr);
  cairo_pattern_t* shade = cairo_pattern_create_radial(cx - 3, cy - 3.3, 0.5, cx, cy, radius);
  AddColourStop(shade, 0.0, MixColours(base, kWhite, 0.8));
  AddColourStop(shade, 0.35, MixColours(base, kWhite, 0.12));
  AddColourStop(shade, 0.8, Darker(base, 0.78));
  AddColourStop(shade, 1.0, Darker(base, 0.5));
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  cairo_set_source(cr, shade);
  cairo_fill(cr);
  cairo_pattern_destroy(shade);
  // The gloss: a small bright spot where the light falls.
  cairo_save(cr);
  cairo_translate(cr, cx - 3.1, cy - 3.6);
  cairo_scale(cr, 1.0, 0.7);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 2.1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_fill(cr);
}
}  // namespace

void DrawEmptyCell(cairo_t* cr, double x, double y) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  FillFramedCell(cr, kGridLine, cairo_pattern_create_linear(0, 1, 0, CellSize - 1), kWellTop, kWellBottom);
  cairo_restore(cr);
}

void DrawShape(cairo_t* cr, int colour, bool highlighted, double x, double y, double cellSize) {
  Rgb base = tileColours[colour];
  if (highlighted) base = MixColours(base, kWhite, 0.1);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, cellSize / CellSize, cellSize / CellSize);
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, 2, 0, 18);
  AddColourStop(fill, 0.0, MixColours(base, kWhite, 0.45));
  AddColourStop(fill, 0.55, base);
  AddColourStop(fill, 1.0, Darker(base, 0.8));
  ShapePath(cr, colour);
  cairo_set_source(cr, fill);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(fill);
  SetColour(cr, Darker(tileColours[colour], 0.45));
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void DrawTile(cairo_t* cr, TileSet tileSet, int value) {
  int colour = value >= 10 ? value / 10 : value;
  bool highlighted = value >= 10;
  if (highlighted)
    DrawLitCell(cr, colour);
  else
    DrawEmptyCell(cr, 0, 0);
  if (colour < 1 || colour > 4) return;
  if (tileSet == kBalls)
    DrawBall(cr, colour, highlighted);
  else
    DrawShape(cr, colour, highlighted, 0, 0, CellSize);
}
