// Times whole paints of the real main window under Wine, the program's own paint against the
// paint that loads, draws and deletes a picture at every cell, and prints their medians:
//   paint_benchmark.exe [PAINTS]
// It runs beside the Data folder, like Gribouk.exe.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data_folder/data_folder.h"
#include "rules/board_click.h"
#include "rules/game_state.h"
#include "shell/painting.h"
#include "shell/shell.h"
#include "shell/start_up.h"
#include "storage/settings.h"

// The baseline: 157 loads a paint, each picture drawn with DrawStateA and deleted at once.
static void DrawFileAt(const char* folder, int value, int x, int y, int size) {
  char fileName[24];
  snprintf(fileName, sizeof fileName, "%d.bmp", value);
  char path[PathSize];
  if (!JoinPath(path, sizeof path, folder, fileName)) return;
  HANDLE bitmap = LoadImageA(nullptr, path, IMAGE_BITMAP, size, size, LR_LOADFROMFILE);
  DrawStateA(windowDC, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, x, y, size, size,
             DST_BITMAP);
  DeleteObject(bitmap);
}

static void PaintEveryCellFromItsFile() {
  if (drawBackground) {
    char path[PathSize];
    JoinPath(path, sizeof path, dataDir, "fond.bmp");
    HANDLE background = LoadImageA(nullptr, path, IMAGE_BITMAP, 355, 334, LR_LOADFROMFILE);
    DrawStateA(windowDC, nullptr, nullptr, reinterpret_cast<LPARAM>(background), 0, 0, 0, 355,
               334, DST_BITMAP);
    DeleteObject(background);
  }
  for (int c = 0; c < BoardSize; c++)
    for (int r = 0; r < BoardSize; r++)
      DrawFileAt(tileDir, game.shownBoard[r][c], 5 + 20 * c, 55 + 20 * r, 20);
  for (int i = 0; i < BoardSize; i++) DrawFileAt(tileDir, game.nextRow[i], 5 + 20 * i, 302, 20);
}

static LRESULT CALLBACK BaselineWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return MainWndProc(window, message, wParam, lParam);
  PaintEveryCellFromItsFile();
  PaintPanel(window);
  drawBackground = 1;
  return 0;
}

static double NowMs() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// One whole paint as the message loop delivers it: the client area invalid, no erase.
static double TimePaint(WNDPROC form, bool withBackground) {
  SetWindowLongPtrA(mainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(form));
  drawBackground = withBackground ? 1 : 0;
  InvalidateRect(mainWindow, nullptr, FALSE);
  Sleep(5);  // as a player's click does, each paint starts once the display has caught up
  double start = NowMs();
  UpdateWindow(mainWindow);
  GdiFlush();
  return NowMs() - start;
}

static double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  size_t middle = times.size() / 2;
  return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

// The two forms take turns in blocks of paints, so that both meet the same drift of the
// machine while the heavy baseline leaves as little as possible behind for ours.
static void Measure(int paints, bool withBackground, const char* what) {
  const int block = 25;
  std::vector<double> baseline, ours;
  for (int i = 0; i < 10; i++) {  // not counted: the first paints fill Wine's caches
    TimePaint(BaselineWndProc, withBackground);
    TimePaint(MainWndProc, withBackground);
  }
  for (int done = 0; done < paints; done += block) {
    int count = std::min(block, paints - done);
    for (int i = 0; i < count; i++) baseline.push_back(TimePaint(BaselineWndProc, withBackground));
    for (int i = 0; i < count; i++) ours.push_back(TimePaint(MainWndProc, withBackground));
  }
  double baselineMedian = Median(baseline), oursMedian = Median(ours);
  printf("%s, median of %d paints: every cell from its file %.3f ms, ours %.3f ms, %.1f times faster\n",
         what, paints, baselineMedian, oursMedian, baselineMedian / oursMedian);
}

int main(int argc, char** argv) {
  int paints = argc > 1 ? atoi(argv[1]) : 300;
  if (paints <= 0) {
    fprintf(stderr, "usage: paint_benchmark [PAINTS]\n");
    return 2;
  }
  SeedRandom(game, 1);
  GetModuleDir(dataDir, PathSize);
  AppendDataFolder();
  NewBoard(game);
  SetTileDir();
  if (!OpenMainWindow(GetModuleHandleA(nullptr))) return 1;
  // A highlighted block too, so that a paint shows highlighted pictures as well.
  for (int cell = 0; cell < BoardSize * BoardSize && game.selectionValue == 0; cell++)
    ActOnDestruction(ClickBoardAt(game, settings, 5 + 20 * (cell % BoardSize) + 10, 55 + 20 * (cell / BoardSize) + 10));

  printf("data folder %s\n", dataDir);
  Measure(paints, true, "paint with the background");
  Measure(paints, false, "paint after a click (no background)");
  DestroyWindow(mainWindow);
  return 0;
}
