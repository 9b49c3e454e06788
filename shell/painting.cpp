// Painting: the background, the board and the next row from their picture files, then the panel.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "data_folder/data_folder.h"
#include "rules/board_layout.h"
#include "rules/game_state.h"
#include "shell/painting.h"
#include "shell/pictures.h"
#include "shell/shell.h"
#include "storage/high_scores.h"
#include "window_layout/window_layout.h"

static void DrawPixels(const uint32_t* pixels, int width, int height, int fromX, int fromY,
                       int toLeft, int toTop, int toWidth, int toHeight) {
  BITMAPINFO info = PictureLayout(width, height);
  SetDIBitsToDevice(windowDC, toLeft, toTop, toWidth, toHeight, fromX, height - fromY - toHeight, 0,
                    height, pixels, &info, DIB_RGB_COLORS);
}

// The board's twelve rows, then the next row.
constexpr int CellRows = BoardSize + 1;

static int CellValue(int row, int column) {
  return row < BoardSize ? game.shownBoard[row][column] : game.nextRow[column];
}

static int CellTop(int row) { return row < BoardSize ? BoardTop + CellSize * row : NextRowTop; }

// The cells are composed here and sent to the window a row at a time: a call per cell costs
// more under Wine than the copying. A cell is composed again only when the picture it shows
// is another read than the one it holds.
constexpr int CanvasWidth = CellSize * BoardSize;
constexpr int CanvasHeight = CellSize * CellRows;
static uint32_t canvas[CanvasWidth * CanvasHeight];  // rows bottom first
static uint64_t composedRead[CellRows][BoardSize];  // 0: nothing composed

static void Compose(const Picture& picture, int row, int column) {
  if (composedRead[row][column] == picture.read) return;
  composedRead[row][column] = picture.read;
  for (int y = 0; y < CellSize; y++)
    memcpy(canvas + (CanvasHeight - 1 - (CellSize * row + y)) * CanvasWidth + CellSize * column,
           picture.pixels + (CellSize - 1 - y) * CellSize, sizeof(uint32_t) * CellSize);
}

// Each picture in use is asked for once and composed at every cell that shows it; drawn
// tells which cells have a picture.
static void ComposeCells(bool drawn[CellRows][BoardSize]) {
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
    for (int c = 0; c < BoardSize; c++)
      for (int r = 0; r < CellRows; r++)
        if (CellValue(r, c) == values[i]) {
          drawn[r][c] = picture != nullptr;
          if (picture != nullptr) Compose(*picture, r, c);
        }
  }
}

// Whether row holds exactly the run of drawn cells from first to end: those drawn, their
// neighbours not.
static bool HoldsRun(const bool row[BoardSize], int first, int end) {
  for (int c = first; c < end; c++)
    if (!row[c]) return false;
  return (first == 0 || !row[first - 1]) && (end == BoardSize || !row[end]);
}

// Each run of drawn cells in one call, together with the same run in the board rows below
// (usually the whole board in one call); what lies under a cell without a picture stays.
static void SendCells(bool drawn[CellRows][BoardSize]) {
  bool sent[CellRows][BoardSize] = {};
  for (int r = 0; r < CellRows; r++)
    for (int c = 0; c < BoardSize;) {
      if (!drawn[r][c] || sent[r][c]) {
        c++;
        continue;
      }
      int first = c;
      while (c < BoardSize && drawn[r][c]) c++;
      int below = r + 1;  // the next row has a place of its own, under the board
      while (r < BoardSize && below < BoardSize && HoldsRun(drawn[below], first, c)) {
        for (int i = first; i < c; i++) sent[below][i] = true;
        below++;
      }
      DrawPixels(canvas, CanvasWidth, CanvasHeight, CellSize * first, CellSize * r,
                 BoardLeft + CellSize * first, CellTop(r), CellSize * (c - first),
                 CellSize * (below - r));
    }
}

// A picture that could not be loaded is not drawn: what was there stays.
void PaintBoard() {
  if (drawBackground) {
    const Picture* background = GetPicture(dataDir, "fond.bmp", BackgroundWidth, BackgroundHeight);
    if (background != nullptr)
      DrawPixels(background->pixels, BackgroundWidth, BackgroundHeight, 0, 0, 0, 0,
                 BackgroundWidth, BackgroundHeight);
  }
  bool drawn[CellRows][BoardSize] = {};
  ComposeCells(drawn);
  SendCells(drawn);
}

static void DrawPanelText(HDC dc, int x, int y, const char* text) {
  TextOutA(dc, x, y, text, static_cast<int>(strlen(text)));
}

// The panel font is made at the first paint and stays selected in windowDC for the run.
static void SelectPanelFont() {
  static HFONT font = CreateFontA(24, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                  "Impact");
  if (GetCurrentObject(windowDC, OBJ_FONT) != font) SelectObject(windowDC, font);
}

// Black on an opaque white box, the defaults of a device context: each text covers what a
// longer one left at its place. The texts go through windowDC like the board, and the window
// is then validated: under Wine, BeginPaint and EndPaint took more than the rest of the paint.
void PaintPanel(HWND window) {
  SelectPanelFont();
  char text[260];
  snprintf(text, sizeof text, "%d           ", static_cast<int>(game.score));
  DrawPanelText(windowDC, ScorePlace.x, ScorePlace.y, text);
  if (game.selectionValue == 0) {
    DrawPanelText(windowDC, SelectionPlace.x, SelectionPlace.y, "    -           ");
  } else {
    snprintf(text, sizeof text, "+%d        ", static_cast<int>(game.selectionValue));
    DrawPanelText(windowDC, SelectionPlace.x, SelectionPlace.y, text);
  }
  bool crazy = game.mode == CrazyShift;
  DrawPanelText(windowDC, ModePlace.x, ModePlace.y, crazy ? "D\xE9" "calage" : "Normal");
  DrawPanelText(windowDC, ModeSecondWordPlace.x, ModeSecondWordPlace.y, crazy ? "fou" : " ");
  const HighScoreTable& table = crazy ? crazyScores : normalScores;
  snprintf(text, sizeof text, "%d", static_cast<int>(table.entries[0].score));
  DrawPanelText(windowDC, BestScorePlace.x, BestScorePlace.y, text);
  ValidateRect(window, nullptr);
}

void PaintMainWindow(HWND window) {
  PaintBoard();
  PaintPanel(window);
  drawBackground = 1;
}
