#include "tests/shell/shell_fixture.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>

#include "data_folder/data_folder.h"
#include "rules/game_state.h"
#include "shell/shell.h"
#include "shell/start_up.h"
#include "storage/high_scores.h"
#include "storage/settings.h"

static void PutLittleEndian(std::string& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; i++) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

static void WriteBitmap(const std::string& path, int width, int height, bool topRowFirst,
                        const std::function<COLORREF(int x, int y)>& colourAt) {
  int rowSize = (width * 3 + 3) / 4 * 4;
  uint32_t pixelBytes = static_cast<uint32_t>(rowSize * height);
  std::string bytes = "BM";
  PutLittleEndian(bytes, 14 + 40 + pixelBytes, 4);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, 14 + 40, 4);
  PutLittleEndian(bytes, 40, 4);
  PutLittleEndian(bytes, width, 4);
  PutLittleEndian(bytes, topRowFirst ? -height : height, 4);
  PutLittleEndian(bytes, 1, 2);   // planes
  PutLittleEndian(bytes, 24, 2);  // bits per pixel
  PutLittleEndian(bytes, 0, 4);   // no compression
  PutLittleEndian(bytes, pixelBytes, 4);
  PutLittleEndian(bytes, 2835, 4);
  PutLittleEndian(bytes, 2835, 4);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, 0, 4);
  for (int row = 0; row < height; row++) {
    int y = topRowFirst ? row : height - 1 - row;
    for (int x = 0; x < width; x++) {
      COLORREF colour = colourAt(x, y);
      bytes.push_back(static_cast<char>(GetBValue(colour)));
      bytes.push_back(static_cast<char>(GetGValue(colour)));
      bytes.push_back(static_cast<char>(GetRValue(colour)));
    }
    bytes.append(rowSize - width * 3, '\0');
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void WriteBitmapFile(const std::string& path, int width, int height, COLORREF colour) {
  WriteBitmap(path, width, height, false, [colour](int, int) { return colour; });
}

COLORREF PatternColour(int x, int y) { return RGB(12 * x, 12 * y, 255 - 6 * (x + y)); }

void WritePatternBitmapFile(const std::string& path, int width, int height, bool topRowFirst) {
  WriteBitmap(path, width, height, topRowFirst, PatternColour);
}

COLORREF TileColour(int value) {
  switch (value) {
    case 0: return RGB(20, 20, 20);
    case 1: return RGB(200, 30, 30);
    case 2: return RGB(30, 180, 40);
    case 3: return RGB(30, 50, 210);
    case 4: return RGB(230, 200, 20);
    case 10: return RGB(255, 120, 120);
    case 20: return RGB(130, 255, 140);
    case 30: return RGB(140, 160, 255);
    case 40: return RGB(255, 250, 150);
  }
  return RGB(255, 0, 255);
}

ClientPixels CaptureClient(HWND window) {
  GdiFlush();
  RECT client;
  GetClientRect(window, &client);
  ClientPixels shot;
  shot.width = client.right;
  shot.height = client.bottom;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = shot.width;
  info.bmiHeader.biHeight = -shot.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memoryDC = CreateCompatibleDC(windowDC);
  HGDIOBJ previous = SelectObject(memoryDC, bitmap);
  BitBlt(memoryDC, 0, 0, shot.width, shot.height, windowDC, 0, 0, SRCCOPY);
  GdiFlush();
  const uint32_t* pixel = static_cast<const uint32_t*>(bits);
  for (int i = 0; i < shot.width * shot.height; i++)
    shot.pixels.push_back(RGB((pixel[i] >> 16) & 0xFF, (pixel[i] >> 8) & 0xFF, pixel[i] & 0xFF));
  SelectObject(memoryDC, previous);
  DeleteDC(memoryDC);
  DeleteObject(bitmap);
  return shot;
}

void MoveAside(HWND window) {
  SetWindowPos(window, nullptr, 880, 600, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void PaintNow(HWND window) {
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

std::string MainWindowTest::DataPath(const std::string& name) const {
  return folder->path() + "\\Data\\" + name;
}

std::string MainWindowTest::TilePath(int value) const {
  return std::string(tileDir) + std::to_string(value) + ".bmp";
}

void MainWindowTest::SetUp() {
  folder = std::make_unique<TempDir>();
  std::filesystem::create_directories(folder->path() + "\\Data\\formes");
  std::filesystem::create_directories(folder->path() + "\\Data\\boules");
  snprintf(dataDir, sizeof dataDir, "%s\\Data\\", folder->path().c_str());
  // Some pictures of the size they are drawn at, as shipped, some of another size, to be scaled.
  WriteBitmapFile(DataPath("fond.bmp"), 355, 334, BackgroundColour);
  for (int value : {0, 1, 2, 3, 4, 10, 20, 30, 40}) {
    int size = value < 10 ? 20 : 5;
    for (const char* tiles : {"formes\\", "boules\\"})
      WriteBitmapFile(DataPath(tiles + std::to_string(value) + ".bmp"), size, size, TileColour(value));
  }
  game = GameState{};
  memset(&normalScores, 0, sizeof normalScores);
  memset(&crazyScores, 0, sizeof crazyScores);
  settings.tileSet = Shapes;
  settings.pendingMode = Normal;
  settings.soundOn = 0;
  SetTileDir();
  drawBackground = 1;

  // The class is registered once per process; later registrations fail harmlessly.
  ASSERT_TRUE(OpenMainWindow(GetModuleHandleA(nullptr)));
  window = mainWindow;
}

void MainWindowTest::TearDown() {
  if (IsWindow(window)) {
    ReleaseDC(window, windowDC);
    DestroyWindow(window);
  }
  MSG quit;
  while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  folder.reset();
}
