#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rules/game_state.h"
#include "storage/settings.h"
#include "tests/storage/storage_fixture.h"

using SettingsFile = StorageTest;

// As the name-entry dialog leaves it: the typed name and its stored form.
static void EnterName(const std::string& name) {
  ASSERT_LT(name.size(), sizeof settings.playerName);
  strcpy(settings.playerName, name.c_str());
  strcpy(settings.storedPlayerName, name.c_str());
  EncodeName(settings.storedPlayerName);
}

TEST(StoredName, OnlySpacesAndTheirStandInChange) {
  char name[] = "Le Roi\xA4 a\tb%s";
  EncodeName(name);
  EXPECT_STREQ("Le\xA4Roi\xA4\xA4" "a\tb%s", name);
  DecodeName(name);
  EXPECT_STREQ("Le Roi  a\tb%s", name);
}

TEST_F(SettingsFile, WritesTheNumbersThenTheStoredName) {
  settings.pendingMode = CrazyShift;
  settings.tileSet = Balls;
  EnterName("Le Roi");
  SaveSettings();
  EXPECT_EQ(std::string("\x31\x20\x31\x20\x30\x20\x4C\x65\xA4\x52\x6F\x69"), ReadWholeFile("Reglages.cfg"));

  settings.soundOn = 1;
  EnterName("");
  SaveSettings();
  EXPECT_EQ("1 1 1 ", ReadWholeFile("Reglages.cfg"));

  EnterName(std::string(255, 'n'));
  SaveSettings();
  EXPECT_EQ("1 1 1 " + std::string(255, 'n'), ReadWholeFile("Reglages.cfg"));
}

TEST_F(SettingsFile, NamesComeBackInDisplayForm) {
  struct Case {
    std::string entered, displayed;
  } cases[] = {
      {"Le Roi", "Le Roi"},
      {"  two  spaces ", "  two  spaces "},
      {"Le\xA4Roi", "Le Roi"},
      {"tab\there", "tab"},
      {"100% %s%n", "100% %s%n"},
      {std::string(255, 'x'), std::string(255, 'x')},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entered);
    EnterName(c.entered);
    SaveSettings();
    settings = Settings{Normal, Shapes, 0, "", ""};
    LoadSettings(game);
    EXPECT_EQ(c.displayed, settings.playerName);
    std::string stored = c.displayed;
    EncodeName(&stored[0]);
    EXPECT_EQ(stored, settings.storedPlayerName);
  }
}

TEST_F(SettingsFile, LoadsFlagsFromTheFirstCharacterOfEachToken) {
  struct Case {
    const char* label;
    std::string bytes;  // the whole file, NULs included
    bool crazy, balls, sound;
    std::string name;
  } cases[] = {
      {"empty file", "", false, false, false, ""},
      {"only blanks", " \t\r\n\v\f", false, false, false, ""},
      {"only the mode", "1", true, false, false, ""},
      {"as written", "1 1 0 Le\xA4Roi", true, true, false, "Le Roi"},
      {"longer tokens", "10 1x 12 Bob", true, true, true, "Bob"},
      {"other values", "2 0 x Bob", false, false, false, "Bob"},
      {"written by hand", "\r\n0\t\t1\n1   Le\xA4Roi\r\n", false, true, true, "Le Roi"},
      {"name ends at NUL", std::string("1 1 1 Na\0me", 11), true, true, true, "Na"},
      {"NUL ends the file", std::string("1\0 1 1 Bob", 10), true, false, false, ""},
      {"NUL first", std::string("\0" "1 1 1 Bob", 10), false, false, false, ""},
      {"garbage", "\xFF\xFE\x01\x7F 1\x80", false, true, false, ""},
      {"foreign long name", "0 0 0 " + std::string(300, 'y'), false, false, false, std::string(255, 'y')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    game.mode = Normal;
    settings = Settings{CrazyShift, Shapes, 0, "old", "old"};
    WriteWholeFile("Reglages.cfg", c.bytes);
    LoadSettings(game);
    EXPECT_EQ(c.crazy ? CrazyShift : Normal, game.mode);
    EXPECT_EQ(game.mode, settings.pendingMode);
    EXPECT_EQ(c.balls ? Balls : Shapes, settings.tileSet);
    EXPECT_EQ(c.sound ? 1 : 0, settings.soundOn);
    EXPECT_EQ(c.name, settings.playerName);
  }
}

TEST_F(SettingsFile, MissingFileLeavesTheStartValues) {
  LoadSettings(game);
  EXPECT_EQ(Normal, game.mode);
  EXPECT_EQ(Normal, settings.pendingMode);
  EXPECT_EQ(Shapes, settings.tileSet);
  EXPECT_EQ(0, settings.soundOn);
  EXPECT_STREQ("", settings.playerName);
  EXPECT_STREQ("", settings.storedPlayerName);
}
