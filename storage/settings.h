// The file that keeps the player's choices, and the stored form of names.
#pragma once
#include "rules/settings.h"

// The one set of the program that runs, as the settings file keeps it.
extern Settings settings;

extern const char SettingsFileName[];  // "Reglages.cfg"

// In place: space <-> 0xA4.
void EncodeName(char* name);
void DecodeName(char* name);

// Reads the file into settings; a mode of Décalage Fou also becomes the mode of game, which is
// then dealt in it.
void LoadSettings(GameState& game);
void SaveSettings();
