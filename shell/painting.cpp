// Painting: the background, the board and the next row from their picture files, then the panel.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "rules/data_folder.h"
#include "rules/game_state.h"
#include "shell/painting.h"
#include "shell/shell.h"
#include "shell/wide_path.h"
#include "storage/high_scores.h"

unsigned char drawBackground = 1;

constexpr int BackgroundWidth = 355;
constexpr int BackgroundHeight = 334;
constexpr int CellSize = 20;
constexpr int BoardLeft = 5;
constexpr int BoardTop = 55;
constexpr int NextRowTop = 302;

static uint32_t LittleEndian(const unsigned char* bytes, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; i--) value = value << 8 | bytes[i];
  return value;
}

// The pictures as shipped are uncompressed 24-bit files of exactly the size they are drawn at.
// Such a file is read straight into a bitmap, in half the time LoadImageW takes under Wine;
// for any other file the result is null and LoadImageW, which decodes every format and
// scales, does the work.
static HBITMAP ReadPlainPicture(HANDLE file, int width, int height) {
  unsigned char header[54];  // file header, then the 40-byte information header
  DWORD got = 0;
  if (!ReadFile(file, header, sizeof header, &got, nullptr) || got != sizeof header) return nullptr;
  bool plain = header[0] == 'B' && header[1] == 'M' && LittleEndian(header + 14, 4) == 40 &&
               LittleEndian(header + 18, 4) == static_cast<uint32_t>(width) &&
               LittleEndian(header + 22, 4) == static_cast<uint32_t>(height) &&  // bottom-up
               LittleEndian(header + 26, 2) == 1 && LittleEndian(header + 28, 2) == 24 &&
               LittleEndian(header + 30, 4) == BI_RGB;
  if (!plain) return nullptr;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  DWORD size = static_cast<DWORD>((width * 3 + 3) / 4 * 4 * height);
  LONG offset = static_cast<LONG>(LittleEndian(header + 10, 4));
  if (offset < 0 || SetFilePointer(file, offset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      !ReadFile(file, bits, size, &got, nullptr) || got != size) {
    DeleteObject(bitmap);  // cut short: LoadImageW decides what such a file gives
    return nullptr;
  }
  return bitmap;
}

static HBITMAP LoadPicture(const char* folder, const char* fileName, int width, int height) {
  // An empty folder is none known (a path too long to hold), not the current directory.
  if (folder[0] == '\0') return nullptr;
  static char path[PathSize];
  static wchar_t widePath[WidePathSize];
  if (!JoinPath(path, sizeof path, folder, fileName) || !WidenPath(path, widePath, WidePathSize))
    return nullptr;
  HANDLE file = CreateFileW(widePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;  // missing or unreadable: not drawn
  HBITMAP bitmap = ReadPlainPicture(file, width, height);
  CloseHandle(file);
  if (bitmap != nullptr) return bitmap;
  return static_cast<HBITMAP>(
      LoadImageW(nullptr, widePath, IMAGE_BITMAP, width, height, LR_LOADFROMFILE));
}

// The tile pictures of one paint, each read from its file once however many cells show it.
// Selecting a picture into a device context costs far more than drawing it, so each is
// selected once and drawn at all its cells. None outlives the paint.
struct PaintTiles {
  int values[BoardSize * BoardSize + BoardSize];
  HBITMAP bitmaps[BoardSize * BoardSize + BoardSize];
  int count;
};

static void LoadTile(PaintTiles* tiles, int value) {
  for (int i = 0; i < tiles->count; i++)
    if (tiles->values[i] == value) return;
  char fileName[24];
  snprintf(fileName, sizeof fileName, "%d.bmp", value);
  // At most one entry per cell, so the table never fills.
  tiles->values[tiles->count] = value;
  tiles->bitmaps[tiles->count] = LoadPicture(tileDir, fileName, CellSize, CellSize);
  tiles->count++;
}

static void LoadTilesShown(PaintTiles* tiles) {
  tiles->count = 0;
  for (int c = 0; c < BoardSize; c++)
    for (int r = 0; r < BoardSize; r++) LoadTile(tiles, game.shownBoard[r][c]);
  for (int i = 0; i < BoardSize; i++) LoadTile(tiles, game.nextRow[i]);
}

static void DrawCell(HDC pictureDC, int x, int y) {
  BitBlt(windowDC, x, y, CellSize, CellSize, pictureDC, 0, 0, SRCCOPY);
}

// The picture selected in pictureDC, at every cell of the board and the next row that shows value.
static void DrawCellsShowing(HDC pictureDC, int value) {
  for (int c = 0; c < BoardSize; c++)
    for (int r = 0; r < BoardSize; r++)
      if (game.shownBoard[r][c] == value)
        DrawCell(pictureDC, BoardLeft + CellSize * c, BoardTop + CellSize * r);
  for (int i = 0; i < BoardSize; i++)
    if (game.nextRow[i] == value) DrawCell(pictureDC, BoardLeft + CellSize * i, NextRowTop);
}

// A picture that could not be loaded is not drawn: what was there stays.
void PaintBoard() {
  HDC pictureDC = CreateCompatibleDC(windowDC);
  HGDIOBJ firstBitmap = GetCurrentObject(pictureDC, OBJ_BITMAP);
  if (drawBackground) {
    HBITMAP background = LoadPicture(dataDir, "fond.bmp", BackgroundWidth, BackgroundHeight);
    if (background != nullptr) {
      SelectObject(pictureDC, background);
      BitBlt(windowDC, 0, 0, BackgroundWidth, BackgroundHeight, pictureDC, 0, 0, SRCCOPY);
      SelectObject(pictureDC, firstBitmap);
      DeleteObject(background);
    }
  }
  PaintTiles tiles;
  LoadTilesShown(&tiles);
  for (int i = 0; i < tiles.count; i++) {
    if (tiles.bitmaps[i] == nullptr) continue;
    SelectObject(pictureDC, tiles.bitmaps[i]);
    DrawCellsShowing(pictureDC, tiles.values[i]);
  }
  SelectObject(pictureDC, firstBitmap);
  DeleteDC(pictureDC);
  for (int i = 0; i < tiles.count; i++) DeleteObject(tiles.bitmaps[i]);
}

static void DrawPanelText(HDC dc, int x, int y, const char* text) {
  TextOutA(dc, x, y, text, static_cast<int>(strlen(text)));
}

// Black on an opaque white box, the defaults of the paint device context: each text covers
// what a longer one left at its place.
void PaintPanel(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  HFONT font = CreateFontA(24, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           "Impact");
  HGDIOBJ previousFont = SelectObject(dc, font);
  char text[260];
  snprintf(text, sizeof text, "%d           ", static_cast<int>(game.score));
  DrawPanelText(dc, 255, 83, text);
  if (game.selectionValue == 0) {
    DrawPanelText(dc, 255, 128, "    -           ");
  } else {
    snprintf(text, sizeof text, "+%d        ", static_cast<int>(game.selectionValue));
    DrawPanelText(dc, 255, 128, text);
  }
  bool crazy = game.mode == CrazyShift;
  DrawPanelText(dc, 255, 175, crazy ? "D\xE9" "calage" : "Normal");
  DrawPanelText(dc, 265, 200, crazy ? "fou" : " ");
  const HighScoreTable& table = crazy ? crazyScores : normalScores;
  snprintf(text, sizeof text, "%d", static_cast<int>(table.entries[0].score));
  DrawPanelText(dc, 265, 275, text);
  SelectObject(dc, previousFont);
  DeleteObject(font);
  EndPaint(window, &paint);
}

void PaintMainWindow(HWND window) {
  PaintBoard();
  PaintPanel(window);
  drawBackground = 1;
}
