#include "panel_glyphs.h"

#include "font.h"

#include <cmath>
#include <vector>

namespace {
// What the panel's texts hold: numbers (a record read from a damaged file may be negative),
// the selection's "+" and "-", the spaces that pad them, and the two modes' names. UTF-8.
const char* const kCharacters[] = {" ", "+", "-", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                   "D", "N", "a", "c", "e", "f", "g", "l", "m", "o", "r", "u", "\xC3\xA9"};

// The size at which the face's ascent and descent, each rounded at 100 pixels as a browser's
// canvas reports them, fill the cell height: what the page measured in the browser before.
struct Size {
  double pixels;
  int ascent;
};
Size PanelSize() {
  const double ascent100 = std::round(100.0 * PanelFont().ascent);
  const double descent100 = std::round(100.0 * PanelFont().descent);
  const double pixels = 100.0 * kPanelGlyphHeight / (ascent100 + descent100);
  return {pixels, static_cast<int>(std::lround(ascent100 * pixels / 100.0))};
}

void UsePanelFont(cairo_t* cr) { UseFont(cr, PanelFont(), PanelSize().pixels); }

// Each character's advance in whole pixels, as hinted metrics give it.
std::vector<int> Widths() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  UsePanelFont(cr);
  std::vector<int> widths;
  for (const char* character : kCharacters) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, character, &extents);
    widths.push_back(static_cast<int>(std::lround(extents.x_advance)));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return widths;
}
}  // namespace

cairo_surface_t* DrawPanelGlyphs() {
  const std::vector<int> widths = Widths();
  int width = 0;
  for (int glyph : widths) width += glyph;
  // On an alpha surface the picture's grey is its alpha: a white cell is opaque, and the ink
  // clears it to black.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, kPanelGlyphHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  UsePanelFont(cr);
  int x = 0;
  for (size_t i = 0; i < widths.size(); i++) {
    // Each in its own cell: what reaches past its advance is cut, as the page draws the cells
    // side by side.
    cairo_save(cr);
    cairo_rectangle(cr, x, 0, widths[i], kPanelGlyphHeight);
    cairo_clip(cr);
    cairo_move_to(cr, x, PanelSize().ascent);
    cairo_show_text(cr, kCharacters[i]);
    cairo_restore(cr);
    x += widths[i];
  }
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  if (drawn) return surface;
  cairo_surface_destroy(surface);
  return nullptr;
}

std::string PanelGlyphScript(const std::string& pictureName) {
  std::string characters, widths;
  for (const char* character : kCharacters) characters += character;
  for (int width : Widths()) widths += (widths.empty() ? "" : ",") + std::to_string(width);
  return "\"use strict\";\nconst PanelGlyphs={picture:\"" + pictureName + "\",height:" +
         std::to_string(kPanelGlyphHeight) + ",characters:\"" + characters + "\",widths:[" + widths + "]};\n";
}
