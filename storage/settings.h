// The file that keeps the player's choices, and the stored form of names.
#pragma once
#include "rules/settings.h"

extern const char SettingsFileName[];  // "Reglages.cfg"

// In place: space <-> 0xA4.
void EncodeName(char* name);
void DecodeName(char* name);

void LoadSettings();
void SaveSettings();
