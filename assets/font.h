// The one font of every caption, read from its file through FreeType.
#pragma once
#include <cairo.h>

// Returns null when the font file cannot be read. The face lives until the program ends.
cairo_font_face_t* CaptionFont();
// Selects the caption font at the given pixel size, with fixed rendering options.
void UseCaptionFont(cairo_t* cr, double size);
