// The program's entry point: start-up, then the message loop until the window is gone.
#include <windows.h>

#include <cstdint>
#include <ctime>

#include "data_folder/data_folder.h"
#include "rules/game_state.h"
#include "shell/shell.h"
#include "shell/start_up.h"
#include "storage/high_scores.h"
#include "storage/settings.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  SeedRandom(game, static_cast<uint32_t>(time(nullptr)));
  GetModuleDir(dataDir, PathSize);
  AppendDataFolder();
  LoadSettings(game);
  LoadScores();
  NewBoard(game);  // after the settings: the next row depends on the mode read
  SetTileDir();
  // With no window the filtered loop would never end: leave at once.
  if (!OpenMainWindow(instance)) return 1;
  return RunMessageLoop();
}
