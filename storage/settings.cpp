#include "storage/settings.h"

#include <cstdio>
#include <cstring>

#include "storage/safe_file.h"
#include "storage/token_reader.h"

Settings settings = {Normal, Shapes, 0, "", ""};

const char SettingsFileName[] = "Reglages.cfg";

// Only the first character of a flag's token counts, and only "1" raises the flag.
static bool ReadFlag(TokenReader* reader) {
  char token[2];
  ReadToken(reader, token, sizeof token);
  return token[0] == '1';
}

void LoadSettings(GameState& game) {
  TokenReader reader;
  OpenTokens(&reader, SettingsFileName);
  if (ReadFlag(&reader)) game.mode = CrazyShift;
  if (ReadFlag(&reader)) settings.tileSet = Balls;
  if (ReadFlag(&reader)) settings.soundOn = 1;
  settings.pendingMode = game.mode;
  ReadToken(&reader, settings.storedPlayerName, sizeof settings.storedPlayerName);
  memcpy(settings.playerName, settings.storedPlayerName, sizeof settings.playerName);
  DecodeName(settings.playerName);
  CloseTokens(&reader);
}

void SaveSettings() {
  // Three one-byte numbers, each with its space, then the name of at most 255 characters.
  char text[3 * 4 + NameSize];
  int length = snprintf(text, sizeof text, "%d %d %d %.*s", static_cast<int>(settings.pendingMode),
                        static_cast<int>(settings.tileSet), static_cast<int>(settings.soundOn), NameSize - 1,
                        settings.storedPlayerName);
  if (length < 0) return;
  if (static_cast<size_t>(length) >= sizeof text) length = static_cast<int>(sizeof text) - 1;
  ReplaceFileContents(SettingsFileName, text, static_cast<size_t>(length));
}
