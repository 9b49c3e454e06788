// Colours and path helpers shared by every picture.
#pragma once
#include <cairo.h>

struct Rgb {
  double r, g, b;
};

// The four tile colours, index 1 to 4 (index 0 unused).
extern const Rgb tileColours[5];

Rgb MixColours(Rgb from, Rgb to, double amount);  // amount 0 gives from, 1 gives to
Rgb Darker(Rgb colour, double factor);
void SetColour(cairo_t* cr, Rgb colour, double alpha = 1.0);
void AddColourStop(cairo_pattern_t* pattern, double offset, Rgb colour, double alpha = 1.0);
void RoundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius);
// The same with only the left corners rounded, for panels that run into the right edge.
void LeftRoundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius);
// Fills the current path with a top-to-bottom gradient, then strokes it; the path is consumed.
void FillLitAndOutline(cairo_t* cr, double top, Rgb topColour, double bottom, Rgb bottomColour, Rgb outline,
                       double lineWidth);
