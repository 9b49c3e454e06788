// Times each paint of the main window, the program's own paint beside a form that loads the
// picture of every cell from its file (157 loads a paint), and writes the times as CSV:
//   bench_paint_times.exe PAINTS OUT.csv
// It runs beside the Data folder, like Gribouk.exe, in the real main window. Before each pair
// of paints a board cell is clicked, as a player would, so each paint is the one after a
// click: no background picture. The two forms take turns going first.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "rules/board_click.h"
#include "rules/data_folder.h"
#include "rules/game_state.h"
#include "rules/settling.h"
#include "shell/painting.h"
#include "shell/shell.h"
#include "shell/start_up.h"
#include "storage/high_scores.h"
#include "storage/settings.h"

// Every picture from its file at every cell, drawn with DrawStateA, then the same panel.
static void DrawPictureFile(const char* folder, const char* fileName, int x, int y, int width,
                            int height) {
  char path[PathSize];
  if (!JoinPath(path, sizeof path, folder, fileName)) return;
  HANDLE bitmap = LoadImageA(nullptr, path, IMAGE_BITMAP, width, height, LR_LOADFROMFILE);
  DrawStateA(windowDC, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, x, y, width, height,
             DST_BITMAP);
  DeleteObject(bitmap);
}

static void PaintLoadingEveryCell(HWND window) {
  char fileName[24];
  if (drawBackground) DrawPictureFile(dataDir, "fond.bmp", 0, 0, 355, 334);
  for (int c = 0; c < BoardSize; c++)
    for (int r = 0; r < BoardSize; r++) {
      snprintf(fileName, sizeof fileName, "%d.bmp", static_cast<int>(game.shownBoard[r][c]));
      DrawPictureFile(tileDir, fileName, 5 + 20 * c, 55 + 20 * r, 20, 20);
    }
  for (int i = 0; i < BoardSize; i++) {
    snprintf(fileName, sizeof fileName, "%d.bmp", static_cast<int>(game.nextRow[i]));
    DrawPictureFile(tileDir, fileName, 5 + 20 * i, 302, 20, 20);
  }
  PaintPanel(window);
  drawBackground = 1;
}

static double NowMs() {
  static LARGE_INTEGER frequency;
  if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

static void HandlePendingMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// One paint after a click, as the message loop would run it: the whole client area invalid,
// without erase.
static double TimePaint(HWND window, void (*paint)(HWND)) {
  HandlePendingMessages();
  drawBackground = 0;
  InvalidateRect(window, nullptr, FALSE);
  double start = NowMs();
  paint(window);
  return NowMs() - start;
}

// A cell of the board in turn, spread over the board, and a new game once this one is over.
static void ClickSomewhere(int paint) {
  int cell = (paint * 37) % (BoardSize * BoardSize);
  ClickBoardAt(5 + 20 * (cell % BoardSize) + 10, 55 + 20 * (cell / BoardSize) + 10);
  if (CountPairs() == 0) StartNewGame();
}

int main(int argc, char** argv) {
  if (argc != 3 || atoi(argv[1]) <= 0) {
    fprintf(stderr, "usage: bench_paint_times PAINTS OUT.csv\n");
    return 2;
  }
  const int paints = atoi(argv[1]);
  FILE* out = fopen(argv[2], "w");
  if (!out) {
    fprintf(stderr, "bench_paint_times: cannot write %s\n", argv[2]);
    return 1;
  }

  // As the program starts, but silent, and with no score able to open the name dialog.
  SeedRandom(0);
  GetModuleDir(dataDir, PathSize);
  AppendDataFolder();
  settings.soundOn = 0;
  for (HighScoreTable* table : {&normalScores, &crazyScores})
    for (HighScoreEntry& entry : table->entries) entry.score = INT32_MAX;
  NewBoard();
  SetTileDir();
  HINSTANCE instance = GetModuleHandleA(nullptr);
  RegisterMainClass(instance);
  if (CreateMainWindow(instance) == nullptr) return 1;
  ShowWindow(mainWindow, SW_SHOW);
  windowDC = GetDC(mainWindow);
  HandlePendingMessages();

  fprintf(out, "paint,load_every_cell_ms,ours_ms\n");
  for (int paint = 0; paint < paints; paint++) {
    ClickSomewhere(paint);
    double everyCell, ours;
    if (paint % 2 == 0) {
      everyCell = TimePaint(mainWindow, PaintLoadingEveryCell);
      ours = TimePaint(mainWindow, PaintMainWindow);
    } else {
      ours = TimePaint(mainWindow, PaintMainWindow);
      everyCell = TimePaint(mainWindow, PaintLoadingEveryCell);
    }
    fprintf(out, "%d,%.4f,%.4f\n", paint + 1, everyCell, ours);
  }
  fclose(out);
  DestroyWindow(mainWindow);
  return 0;
}
