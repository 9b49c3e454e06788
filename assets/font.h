// The fonts of the pictures, each read from its file through FreeType: one for every caption,
// one for the web page's panel characters.
#pragma once
#include <cairo.h>

// A face and what its file says of its height, in ems: how far it reaches above and below the
// baseline.
struct FontFace {
  cairo_font_face_t* face = nullptr;
  double ascent = 0, descent = 0;
};

// Their faces are null when the font file cannot be read. Each lives until the program ends.
const FontFace& CaptionFont();
const FontFace& PanelFont();
// Selects a face at the given pixel size, with fixed rendering options.
void UseFont(cairo_t* cr, const FontFace& font, double size);
void UseCaptionFont(cairo_t* cr, double size);
