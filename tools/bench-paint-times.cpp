// Per-paint times of the main window under Wine, as CSV for the plot of tools/benchmarks.sh:
//   bench_paint_times.exe PAINTS OUT.csv
// The two forms of the paint benchmark (the program's own paint, and the paint that loads a
// picture at every cell), timed its way. Before each pair of paints a board cell is clicked,
// as a player would, so each paint is the one after a click: no background picture. The two
// forms take turns going first.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "rules/board_click.h"
#include "rules/game_state.h"
#include "rules/settling.h"
#include "storage/high_scores.h"
#include "storage/settings.h"

// The paint benchmark's forms and timing, without its own entry point.
#define main PaintBenchmarkMain
#include "tests/bench/shell/paint_benchmark.cpp"
#undef main

// A cell of the board in turn, spread over the board, and a new game once this one is over.
static void ClickSomewhere(int paint) {
  int cell = (paint * 37) % (BoardSize * BoardSize);
  ActOnDestruction(ClickBoardAt(game, settings, 5 + 20 * (cell % BoardSize) + 10, 55 + 20 * (cell / BoardSize) + 10));
  if (CountPairs(game) == 0) StartNewGame(game, settings);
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
  SeedRandom(game, 0);
  GetModuleDir(dataDir, PathSize);
  AppendDataFolder();
  settings.soundOn = 0;
  for (HighScoreTable* table : {&normalScores, &crazyScores})
    for (HighScoreEntry& entry : table->entries) entry.score = INT32_MAX;
  NewBoard(game);
  SetTileDir();
  if (!OpenMainWindow(GetModuleHandleA(nullptr))) return 1;
  UpdateWindow(mainWindow);

  fprintf(out, "paint,load_every_cell_ms,ours_ms\n");
  for (int paint = 0; paint < paints; paint++) {
    ClickSomewhere(paint);
    double everyCell, ours;
    if (paint % 2 == 0) {
      everyCell = TimePaint(BaselineWndProc, false);
      ours = TimePaint(MainWndProc, false);
    } else {
      ours = TimePaint(MainWndProc, false);
      everyCell = TimePaint(BaselineWndProc, false);
    }
    fprintf(out, "%d,%.4f,%.4f\n", paint + 1, everyCell, ours);
  }
  fclose(out);
  DestroyWindow(mainWindow);
  return 0;
}
