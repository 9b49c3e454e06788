// The player's choices and the file that keeps them.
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

extern Settings settings;

extern const char SettingsFileName[];  // "Reglages.cfg"

// In place: space <-> 0xA4.
void EncodeName(char* name);
void DecodeName(char* name);

void LoadSettings();
void SaveSettings();
