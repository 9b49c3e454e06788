// The real main window over a Data folder of plain-coloured pictures, and its pixels.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

// Picture files of 24 bits per pixel, of any size: the game scales them. One of one colour,
// and one where each pixel has a colour of its own, its rows stored bottom first or top first.
void WriteBitmapFile(const std::string& path, int width, int height, COLORREF colour);
void WritePatternBitmapFile(const std::string& path, int width, int height, bool topRowFirst);
COLORREF PatternColour(int x, int y);  // of the pixel x, y from the top left

// The colour of each tile picture of the test Data folder, by its value.
COLORREF TileColour(int value);
constexpr COLORREF BackgroundColour = RGB(40, 90, 150);

// What the window shows now, read back through windowDC.
struct ClientPixels {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[y * width + x]; }
};
ClientPixels CaptureClient(HWND window);

// Out of the way of the centred dialogs and the game windows of tests running beside this
// one on the same display: a window above ours would keep our drawing off the screen.
void MoveAside(HWND window);

// A paint of the whole client area, without erase, finished before it returns.
void PaintNow(HWND window);

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string DataPath(const std::string& name) const;  // a file of the test Data folder
  std::string TilePath(int value) const;                // a picture of the tile folder in use

  std::unique_ptr<TempDir> folder;
  HWND window = nullptr;
};
