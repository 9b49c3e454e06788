// gribouk-assets DATA_DIR GENERATED_DIR [WEB_DATA_DIR]
// Draws the game's Data folder (background, two tile sets, three sounds) and its icon,
// the same bytes on every run. With WEB_DATA_DIR, the same pictures also go there as PNG,
// with the icon at the two sizes a web app manifest names.
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "background.h"
#include "font.h"
#include "icon.h"
#include "image_files.h"
#include "sounds.h"
#include "tiles.h"
#include "wave_file.h"

namespace {
enum Output { kBmp, kIcon, kPng };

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

// The nine tiles of a set as "<value>.bmp" or "<value>.png".
bool WriteTileSet(const std::string& folder, TileSet tileSet, Output output) {
  const int values[] = {0, 1, 2, 3, 4, 10, 20, 30, 40};
  const char* extension = output == kPng ? ".png" : ".bmp";
  bool ok = true;
  for (int value : values) {
    std::string path = folder + "/" + std::to_string(value) + extension;
    ok = DrawPicture(path, kCellSize, kCellSize, output, [&](cairo_t* cr) { DrawTile(cr, tileSet, value); }) && ok;
  }
  return ok;
}

bool MakeFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return Report(!error, path);
}

// The pictures of the Data folder as PNG, pixel for pixel, and the icon at 192 and 512.
bool WriteWebPictures(const std::string& web) {
  if (!MakeFolder(web + "/formes") || !MakeFolder(web + "/boules")) return false;
  bool ok = DrawPicture(web + "/fond.png", kBackgroundWidth, kBackgroundHeight, kPng, DrawBackground);
  ok = WriteTileSet(web + "/formes", kShapes, kPng) && ok;
  ok = WriteTileSet(web + "/boules", kBalls, kPng) && ok;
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
  if (CaptionFont() == nullptr) {
    std::fprintf(stderr, "gribouk-assets: cannot read the font %s\n", GRIBOUK_FONT_FILE);
    return 1;
  }
  bool ok = MakeFolder(data + "/formes") && MakeFolder(data + "/boules") && MakeFolder(generated);
  if (!ok) return 1;

  ok = DrawPicture(data + "/fond.bmp", kBackgroundWidth, kBackgroundHeight, kBmp, DrawBackground) && ok;
  ok = WriteTileSet(data + "/formes", kShapes, kBmp) && ok;
  ok = WriteTileSet(data + "/boules", kBalls, kBmp) && ok;
  ok = Report(WriteWave(data + "/Gribo1.wav", RisingPop()), data + "/Gribo1.wav") && ok;
  ok = Report(WriteWave(data + "/Gribo2.wav", FallingPop()), data + "/Gribo2.wav") && ok;
  ok = Report(WriteWave(data + "/tada.wav", Fanfare()), data + "/tada.wav") && ok;
  ok = DrawPicture(generated + "/gribouk.ico", 32, 32, kIcon, [](cairo_t* cr) { DrawIcon(cr, 32); }) && ok;
  ok = DrawPicture(generated + "/gribouk.png", 256, 256, kPng, [](cairo_t* cr) { DrawIcon(cr, 256); }) && ok;
  if (argc == 4) ok = WriteWebPictures(argv[3]) && ok;
  return ok ? 0 : 1;
}
