/*
 * Loads font files through FreeType, wraps them as cairo faces and selects them on a context. Each
 * accessor reads its file on its first call and keeps the result, even a failed one, for later
 * calls. Both share one FreeType library handle, opened by the first load.
 */
#include "font.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {
FT_Library library = nullptr;
// Its address is what counts: cairo tells user data apart by the key's pointer.
const cairo_user_data_key_t faceKey = {};

void ReleaseFace(void* ftFace) { FT_Done_Face(static_cast<FT_Face>(ftFace)); }

FontFace ReadFont(const char* path) {
  FontFace font;
  if (library == nullptr && FT_Init_FreeType(&library) != 0) return font;
  FT_Face ftFace = nullptr;
  if (FT_New_Face(library, path, 0, &ftFace) != 0) return font;
  font.ascent = static_cast<double>(ftFace->ascender) / ftFace->units_per_EM;
  // FreeType measures the descender upwards, so it is normally negative; at 1000 units per em,
  // -250 becomes 0.25.
  font.descent = -static_cast<double>(ftFace->descender) / ftFace->units_per_EM;
  font.face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
  // cairo may keep the face in its caches: it releases the FreeType face itself when done.
  if (cairo_font_face_set_user_data(font.face, &faceKey, ftFace, ReleaseFace) != CAIRO_STATUS_SUCCESS) {
    // With no user data attached, cairo would not free ftFace, so it is freed here, after the
    // wrapper that uses it.
    cairo_font_face_destroy(font.face);
    FT_Done_Face(ftFace);
    font.face = nullptr;
  }
  return font;
}
}  // namespace

const FontFace& CaptionFont() {
  static const FontFace font = ReadFont(GRIBOUK_FONT_FILE);
  return font;
}

const FontFace& PanelFont() {
  static const FontFace font = ReadFont(GRIBOUK_PANEL_FONT_FILE);
  return font;
}

void UseFont(cairo_t* cr, const FontFace& font, double size) {
  cairo_set_font_face(cr, font.face);
  cairo_set_font_size(cr, size);
  // Fixed options: the machine's font settings must not change the pictures.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

void UseCaptionFont(cairo_t* cr, double size) { UseFont(cr, CaptionFont(), size); }
