// gribouk-assets DATA_DIR GENERATED_DIR [WEB_DATA_DIR]
// Draws the game's Data folder (background, two tile sets, three sounds) and its icon,
// the same bytes on every run. With WEB_DATA_DIR, the same pictures also go there, in one PNG,
// with the icon at the two sizes a web app manifest names.
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "background.h"
#include "font.h"
#include "icon.h"
#include "image_files.h"
#include "page_dialogs.h"
#include "page_constants.h"
#include "panel_glyphs.h"
#include "sounds.h"
#include "tiles.h"
#include "wave_file.h"
#include "window_layout/window_layout.h"

namespace {
enum Output { kBmp, kIcon, kPng };

// The tile pictures of a set, by their values: empty, the four colours, the four highlighted.
const int kTileValues[] = {0, 1, 2, 3, 4, 10, 20, 30, 40};

bool Report(bool written, const std::string& path) {
  if (!written) std::fprintf(stderr, "gribouk-assets: cannot write %s\n", path.c_str());
  return written;
}

// Draws on a fresh surface, then saves it in the given format.
template <typename Painter>
bool DrawPicture(const std::string& path, int width, int height, Output output, Painter paint) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  paint(cr);
  bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  bool written = false;
  if (drawn) {
    if (output == kBmp) written = WriteBmp(path, surface);
    if (output == kIcon) written = WriteIcon(path, surface);
    if (output == kPng) written = WritePng(path, surface);
  }
  cairo_surface_destroy(surface);
  return Report(written, path);
}

bool WriteTileSet(const std::string& folder, TileSet tileSet) {
  bool ok = true;
  for (int value : kTileValues) {
    std::string path = folder + "/" + std::to_string(value) + ".bmp";
    ok = DrawPicture(path, CellSize, CellSize, kBmp, [&](cairo_t* cr) { DrawTile(cr, tileSet, value); }) && ok;
  }
  return ok;
}

bool MakeFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return Report(!error, path);
}

// The web build's pictures in one PNG, so that a page loads them in one request: the
// background at 0, 0, then a row of the nine Shapes tiles (0 to 4, 10 to 40) at y 334 and one
// of the Balls tiles at y 354, each drawn on its own surface as for the Data folder and
// copied pixel for pixel; the panel's characters in a grey picture of their own, which the
// page holds (panel_glyphs.js tells their widths, and where the picture's parts lie). And the icon at the two sizes a web app
// manifest names.
template <typename Painter>
void CopyPicture(cairo_t* sheet, int x, int y, int width, int height, Painter paint) {
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(picture);
  paint(cr);
  cairo_destroy(cr);
  cairo_set_operator(sheet, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(sheet, picture, x, y);
  cairo_rectangle(sheet, x, y, width, height);
  cairo_fill(sheet);
  cairo_surface_destroy(picture);
}

bool WriteWebPictures(const std::string& web) {
  if (!MakeFolder(web)) return false;
  const TileSet tileSets[] = {kShapes, kBalls};
  auto paintSheet = [&](cairo_t* sheet) {
    CopyPicture(sheet, 0, 0, BackgroundWidth, BackgroundHeight, DrawBackground);
    for (int set = 0; set < 2; set++)
      for (int i = 0; i < 9; i++)
        CopyPicture(sheet, CellSize * i, BackgroundHeight + CellSize * set, CellSize, CellSize,
                    [&](cairo_t* cr) { DrawTile(cr, tileSets[set], kTileValues[i]); });
  };
  bool ok = DrawPicture(web + "/pictures.png", BackgroundWidth, BackgroundHeight + 2 * CellSize, kPng, paintSheet);
  cairo_surface_t* glyphs = DrawPanelGlyphs();
  const std::string glyphPicture = web + "/panel_glyphs.png";
  ok = Report(glyphs != nullptr && WritePng(glyphPicture, glyphs), glyphPicture) && ok;
  if (glyphs != nullptr) cairo_surface_destroy(glyphs);
  const std::string script = web + "/panel_glyphs.js";
  std::ofstream out(script, std::ios::binary);
  out << PanelGlyphScript("panel_glyphs.png") << PictureLayoutScript();
  out.close();
  ok = Report(static_cast<bool>(out), script) && ok;
  const std::string constants = web + "/page_constants.js";
  std::ofstream constantsOut(constants, std::ios::binary);
  constantsOut << PageConstantsScript();
  constantsOut.close();
  ok = Report(static_cast<bool>(constantsOut), constants) && ok;
  const std::string codes = web + "/refusal_codes.js";
  std::ofstream codesOut(codes, std::ios::binary);
  codesOut << RefusalCodesModule();
  codesOut.close();
  ok = Report(static_cast<bool>(codesOut), codes) && ok;
  ok = MakeFolder(web + "/dialogs") && WritePageDialogs(GRIBOUK_RESOURCE_SCRIPT, {GRIBOUK_RESOURCE_HEADER, GRIBOUK_COMMAND_HEADER}, web + "/dialogs") && ok;
  for (int size : {192, 512}) {
    std::string path = web + "/icon-" + std::to_string(size) + ".png";
    ok = DrawPicture(path, size, size, kPng, [size](cairo_t* cr) { DrawIcon(cr, size); }) && ok;
  }
  return ok;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: gribouk-assets DATA_DIR GENERATED_DIR [WEB_DATA_DIR]\n");
    return 2;
  }
  const std::string data = argv[1];
  const std::string generated = argv[2];
  if (CaptionFont().face == nullptr) {
    std::fprintf(stderr, "gribouk-assets: cannot read the font %s\n", GRIBOUK_FONT_FILE);
    return 1;
  }
  if (argc == 4 && PanelFont().face == nullptr) {
    std::fprintf(stderr, "gribouk-assets: cannot read the font %s\n", GRIBOUK_PANEL_FONT_FILE);
    return 1;
  }
  bool ok = MakeFolder(data + "/formes") && MakeFolder(data + "/boules") && MakeFolder(generated);
  if (!ok) return 1;

  ok = DrawPicture(data + "/fond.bmp", BackgroundWidth, BackgroundHeight, kBmp, DrawBackground) && ok;
  ok = WriteTileSet(data + "/formes", kShapes) && ok;
  ok = WriteTileSet(data + "/boules", kBalls) && ok;
  ok = Report(WriteWave(data + "/Gribo1.wav", RisingPop()), data + "/Gribo1.wav") && ok;
  ok = Report(WriteWave(data + "/Gribo2.wav", FallingPop()), data + "/Gribo2.wav") && ok;
  ok = Report(WriteWave(data + "/tada.wav", Fanfare()), data + "/tada.wav") && ok;
  ok = DrawPicture(generated + "/gribouk.ico", 32, 32, kIcon, [](cairo_t* cr) { DrawIcon(cr, 32); }) && ok;
  ok = DrawPicture(generated + "/gribouk.png", 256, 256, kPng, [](cairo_t* cr) { DrawIcon(cr, 256); }) && ok;
  if (argc == 4) ok = WriteWebPictures(argv[3]) && ok;
  return ok ? 0 : 1;
}
