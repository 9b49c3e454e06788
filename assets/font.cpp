#include "font.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {
FT_Library library = nullptr;
cairo_font_face_t* face = nullptr;
const cairo_user_data_key_t faceKey = {};

void ReleaseFace(void* ftFace) { FT_Done_Face(static_cast<FT_Face>(ftFace)); }
}  // namespace

cairo_font_face_t* CaptionFont() {
  if (face != nullptr) return face;
  if (library == nullptr && FT_Init_FreeType(&library) != 0) return nullptr;
  FT_Face ftFace = nullptr;
  if (FT_New_Face(library, GRIBOUK_FONT_FILE, 0, &ftFace) != 0) return nullptr;
  face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
  // cairo may keep the face in its caches: it releases the FreeType face itself when done.
  if (cairo_font_face_set_user_data(face, &faceKey, ftFace, ReleaseFace) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    FT_Done_Face(ftFace);
    face = nullptr;
  }
  return face;
}

void UseCaptionFont(cairo_t* cr, double size) {
  cairo_set_font_face(cr, CaptionFont());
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
