// Painting: the background, the board and the next row from their picture files, then the panel.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "rules/data_folder.h"
#include "rules/game_state.h"
#include "shell/painting.h"
#include "shell/shell.h"
#include "storage/high_scores.h"

unsigned char drawBackground = 1;

constexpr int BackgroundWidth = 355;
constexpr int BackgroundHeight = 334;
constexpr int CellSize = 20;
constexpr int BoardLeft = 5;
constexpr int BoardTop = 55;
constexpr int NextRowTop = 302;

static HBITMAP LoadPicture(const char* folder, const char* fileName, int width, int height) {
  // An empty folder is none known (a path too long to hold), not the current directory.
  if (folder[0] == '\0') return nullptr;
  char path[PathSize];
  if (!JoinPath(path, sizeof path, folder, fileName)) return nullptr;
  return static_cast<HBITMAP>(
      LoadImageA(nullptr, path, IMAGE_BITMAP, width, height, LR_LOADFROMFILE));
}

// The tile pictures of one paint. Each is read from its file once, at its first cell, so
// that a paint costs a load per distinct value rather than per cell; none outlives the paint.
struct PaintTiles {
  int values[BoardSize * BoardSize + BoardSize];
  HBITMAP bitmaps[BoardSize * BoardSize + BoardSize];
  int count;
};

static HBITMAP TilePicture(PaintTiles* tiles, int value) {
  for (int i = 0; i < tiles->count; i++)
    if (tiles->values[i] == value) return tiles->bitmaps[i];
  char fileName[24];
  snprintf(fileName, sizeof fileName, "%d.bmp", value);
  HBITMAP bitmap = LoadPicture(tileDir, fileName, CellSize, CellSize);
  // At most one entry per cell, so the table never fills.
  tiles->values[tiles->count] = value;
  tiles->bitmaps[tiles->count] = bitmap;
  tiles->count++;
  return bitmap;
}

// A picture that could not be loaded is not drawn: what was there stays.
static void DrawPicture(HDC pictureDC, HBITMAP bitmap, int x, int y, int width, int height) {
  if (bitmap == nullptr) return;
  SelectObject(pictureDC, bitmap);
  BitBlt(windowDC, x, y, width, height, pictureDC, 0, 0, SRCCOPY);
}

void PaintBoard() {
  HDC pictureDC = CreateCompatibleDC(windowDC);
  HGDIOBJ firstBitmap = GetCurrentObject(pictureDC, OBJ_BITMAP);
  if (drawBackground) {
    HBITMAP background = LoadPicture(dataDir, "fond.bmp", BackgroundWidth, BackgroundHeight);
    DrawPicture(pictureDC, background, 0, 0, BackgroundWidth, BackgroundHeight);
    SelectObject(pictureDC, firstBitmap);
    DeleteObject(background);
  }
  PaintTiles tiles;
  tiles.count = 0;
  for (int c = 0; c < BoardSize; c++)
    for (int r = 0; r < BoardSize; r++)
      DrawPicture(pictureDC, TilePicture(&tiles, game.shownBoard[r][c]), BoardLeft + CellSize * c,
                  BoardTop + CellSize * r, CellSize, CellSize);
  for (int i = 0; i < BoardSize; i++)
    DrawPicture(pictureDC, TilePicture(&tiles, game.nextRow[i]), BoardLeft + CellSize * i,
                NextRowTop, CellSize, CellSize);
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
  char text[PathSize];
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
