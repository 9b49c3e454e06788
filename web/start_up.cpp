// Start-up of the page's program, in the order of the Windows one: the seed, the data
// folder, the two files, the first deal, the tile folder, then the first paint.
#include <emscripten.h>

#include <cstdint>

#include "data_folder/data_folder.h"
#include "rules/game_state.h"
#include "storage/high_scores.h"
#include "storage/settings.h"
#include "web/web_shell.h"

GameState game;

// The pictures and sounds lie in the site's Data folder; the page has put the two files,
// as the browser keeps them, in the current directory before this runs.
extern "C" EMSCRIPTEN_KEEPALIVE void StartGribouk(uint32_t secondsSince1970) {
  SeedRandom(game, secondsSince1970);
  JoinPath(dataDir, sizeof dataDir, "Data/", "");
  LoadSettings(game);
  LoadScores();
  NewBoard(game);  // after the settings: the next row depends on the mode read
  SetTileDir();
  RequestRepaint();
}

void SetTileDir() {
  const char* folder = settings.tileSet == Balls ? "boules/" : "formes/";
  JoinPath(tileDir, sizeof tileDir, dataDir, folder);
}
