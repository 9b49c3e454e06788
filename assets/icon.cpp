#include "icon.h"

#include "drawing.h"
#include "tiles.h"

void DrawIcon(cairo_t* cr, double size) {
  cairo_save(cr);
  cairo_scale(cr, size / 32, size / 32);
  RoundedRectangle(cr, 0.5, 0.5, 31, 31, 6);
  // A one-pixel rim at 32 pixels; a finer one on the large picture.
  double rim = size >= 64 ? 0.4 : 1.0;
  FillLitAndOutline(cr, 0, {0.25, 0.22, 0.52}, 32, {0.10, 0.11, 0.27}, {0.62, 0.66, 1.0}, rim);
  DrawShape(cr, 1, false, 2, 2, 14);
  DrawShape(cr, 4, false, 16, 2, 14);
  DrawShape(cr, 3, false, 2, 16, 14);
  DrawShape(cr, 2, false, 16, 16, 14);
  cairo_restore(cr);
}
