#include "icon.h"

#include "drawing.h"
#include "tiles.h"

void DrawIcon(cairo_t* cr, double size) {
  cairo_save(cr);
  cairo_scale(cr, size / 32, size / 32);
  RoundedRectangle(cr, 0.5, 0.5, 31, 31, 6);
  cairo_pattern_t* plate = cairo_pattern_create_linear(0, 0, 0, 32);
  AddColourStop(plate, 0.0, {0.25, 0.22, 0.52});
  AddColourStop(plate, 1.0, {0.10, 0.11, 0.27});
  cairo_set_source(cr, plate);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(plate);
  SetColour(cr, {0.62, 0.66, 1.0});
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  DrawShape(cr, 1, false, 2, 2, 14);
  DrawShape(cr, 4, false, 16, 2, 14);
  DrawShape(cr, 3, false, 2, 16, 14);
  DrawShape(cr, 2, false, 16, 16, 14);
  cairo_restore(cr);
}
