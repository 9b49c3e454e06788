// The player's choices, of which the rules read the next game's mode and the pop sound's switch.
// The settings file (storage/) keeps them.
#pragma once
#include <cstdint>

#include "rules/game_state.h"

enum TileSet : uint8_t { Shapes = 0, Balls = 1 };

constexpr int NameSize = 256;  // at most 255 characters and the terminator

struct Settings {
  GameMode pendingMode;
  TileSet tileSet;
  uint8_t soundOn;
  char playerName[NameSize];        // display form
  char storedPlayerName[NameSize];  // stored form: each space as 0xA4
};
