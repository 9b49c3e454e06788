/*
 * Lets callers work with Rgb values and whole shapes instead of raw cairo calls. The rectangle
 * helpers append a closed path and paint nothing, so the caller fills or strokes it.
 * FillLitAndOutline paints whatever path is current and leaves its line width, join and outline
 * colour set on the context.
 */
#include "drawing.h"

#include <cmath>

// Red, green, blue and yellow, chosen to stay apart in lightness as well as hue.
const Rgb tileColours[5] = {
    {0.0, 0.0, 0.0},
    {0.90, 0.20, 0.18},
    {0.20, 0.70, 0.28},
    {0.16, 0.45, 0.92},
    {0.98, 0.80, 0.12},
};

// Linear in each channel and not clamped: red 0.20 mixed towards 1.0 by 0.55 gives 0.20 + 0.80 *
// 0.55 = 0.64.
Rgb MixColours(Rgb from, Rgb to, double amount) {
  return {from.r + (to.r - from.r) * amount, from.g + (to.g - from.g) * amount,
          from.b + (to.b - from.b) * amount};
}

Rgb Darker(Rgb colour, double factor) { return {colour.r * factor, colour.g * factor, colour.b * factor}; }

void SetColour(cairo_t* cr, Rgb colour, double alpha) {
  cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

void AddColourStop(cairo_pattern_t* pattern, double offset, Rgb colour, double alpha) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, colour.r, colour.g, colour.b, alpha);
}

void RoundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius) {
  // Drops the current point; otherwise cairo_arc would first draw a line from it to this corner.
  cairo_new_sub_path(cr);
  // Clockwise on screen, as y grows downwards; cairo joins each arc to the previous one with a
  // straight side.
  cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void LeftRoundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x + width, y);
  cairo_line_to(cr, x + width, y + height);
  cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void FillLitAndOutline(cairo_t* cr, double top, Rgb topColour, double bottom, Rgb bottomColour, Rgb outline,
                       double lineWidth) {
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, top, 0, bottom);
  AddColourStop(fill, 0.0, topColour);
  AddColourStop(fill, 1.0, bottomColour);
  cairo_set_source(cr, fill);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the gradient, so this releases ours alone.
  cairo_pattern_destroy(fill);
  SetColour(cr, outline);
  cairo_set_line_width(cr, lineWidth);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}
