// Painting: the background, the board and the next row from their picture files, then the panel.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "rules/data_folder.h"
#include "rules/game_state.h"
#include "shell/painting.h"
#include "shell/pictures.h"
#include "shell/shell.h"
#include "storage/high_scores.h"

unsigned char drawBackground = 1;

constexpr int BackgroundWidth = 355;
constexpr int BackgroundHeight = 334;
constexpr int CellSize = 20;
constexpr int BoardLeft = 5;
constexpr int BoardTop = 55;
constexpr int NextRowTop = 302;

// The whole picture at left, top; its pixels go straight from memory into the window.
static void DrawPicture(const Picture& picture, int left, int top) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = picture.height;  // bottom row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(windowDC, left, top, picture.width, picture.height, 0, 0, 0, picture.height,
                    picture.pixels, &info, DIB_RGB_COLORS);
}

// The board's twelve rows, then the next row.
constexpr int CellRows = BoardSize + 1;

static int CellValue(int row, int column) {
  return row < BoardSize ? game.shownBoard[row][column] : game.nextRow[column];
}

static int CellTop(int row) { return row < BoardSize ? BoardTop + CellSize * row : NextRowTop; }

static void DrawCellsShowing(const Picture& picture, int value) {
  for (int c = 0; c < BoardSize; c++)
    for (int r = 0; r < CellRows; r++)
      if (CellValue(r, c) == value) DrawPicture(picture, BoardLeft + CellSize * c, CellTop(r));
}

// Each picture in use is asked for once and drawn at every cell that shows it.
static void DrawCells() {
  int values[CellRows * BoardSize];
  int count = 0;
  for (int c = 0; c < BoardSize; c++)
    for (int r = 0; r < CellRows; r++) {
      int value = CellValue(r, c);
      int i = 0;
      while (i < count && values[i] != value) i++;
      if (i == count) values[count++] = value;  // at most one entry per cell
    }
  for (int i = 0; i < count; i++) {
    char fileName[24];
    snprintf(fileName, sizeof fileName, "%d.bmp", values[i]);
    const Picture* picture = GetPicture(tileDir, fileName, CellSize, CellSize);
    if (picture != nullptr) DrawCellsShowing(*picture, values[i]);
  }
}

// A picture that could not be loaded is not drawn: what was there stays.
void PaintBoard() {
  if (drawBackground) {
    const Picture* background = GetPicture(dataDir, "fond.bmp", BackgroundWidth, BackgroundHeight);
    if (background != nullptr) DrawPicture(*background, 0, 0);
  }
  DrawCells();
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
