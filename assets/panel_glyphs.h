// The panel's characters for the web page, drawn here once in a fixed face so that the page's
// first paint asks the browser for no font: a grey picture, black on white, one cell a
// character as wide as its advance, and a script that tells the page each one's width.
#pragma once
#include <cairo.h>

#include <string>

// The picture's height: the cell height the Windows program asks its panel font for.
constexpr int kPanelGlyphHeight = 24;

// The characters side by side from x 0, on an A8 surface (a grey PNG), or null.
cairo_surface_t* DrawPanelGlyphs();
// The script the page reads the picture by: its characters, their widths and height, and the
// picture's name, which the build replaces with the picture itself.
std::string PanelGlyphScript(const std::string& pictureName);
