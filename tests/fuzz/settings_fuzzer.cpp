// Any bytes as the settings file: loading never misbehaves, and what is loaded
// survives a save and a load unchanged, in memory and on disk.
#include <cstring>

#include "rules/game_state.h"
#include "storage/settings.h"
#include "tests/fuzz/fuzz_support.h"

struct Loaded {
  GameMode mode;
  Settings settings;
};

static Loaded LoadFromStart() {
  StartSettings();
  GameState game;
  LoadSettings(game);
  return Loaded{game.mode, settings};
}

static bool Same(const Loaded& a, const Loaded& b) {
  return a.mode == b.mode && a.settings.pendingMode == b.settings.pendingMode &&
         a.settings.tileSet == b.settings.tileSet && a.settings.soundOn == b.settings.soundOn &&
         strcmp(a.settings.playerName, b.settings.playerName) == 0 &&
         strcmp(a.settings.storedPlayerName, b.settings.storedPlayerName) == 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteFileBytes(SettingsFileName, data, size);
  Loaded fromInput = LoadFromStart();
  if (strnlen(settings.storedPlayerName, NameSize) >= NameSize) Fail("name longer than its field");

  const TwoRoundTrips<Loaded> trips = SaveAndLoadTwice(SettingsFileName, SaveSettings, LoadFromStart);
  if (!Same(fromInput, trips.first)) Fail("a save and load changed the settings read from the input");
  if (!Same(trips.first, trips.second)) Fail("a second save and load changed the settings");
  if (!trips.sameBytes) Fail("a second save wrote other bytes");
  return 0;
}
