#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data_folder/data_folder.h"
#include "rules/game_state.h"
#include "storage/high_score_entry.h"
#include "storage/high_scores.h"
#include "storage/settings.h"
#include "tests/storage/storage_fixture.h"
#include "tests/support/platform_recorder.h"

class ScoreEntry : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    strcpy(dataDir, "C:\\Gribouk\\Data\\");
    strcpy(settings.playerName, "Le Roi");
    FillTable(normalScores, ordered);
    FillTable(crazyScores, ordered);
    SaveScores();
    LoadScores();
  }

  const Entries ordered = {{"A", 500}, {"B", 400}, {"C", 300}, {"D", 200}, {"E", 100}};
};

static std::vector<std::string> CallNames() {
  std::vector<std::string> names;
  for (const PlatformCall& call : platformCalls) names.push_back(call.what);
  return names;
}

static const std::vector<std::string> WholeEntry = {"sound", "name dialog", "scores dialog"};

TEST_F(ScoreEntry, ARankingScoreEntersAboveEqualOnes) {
  struct Case {
    int32_t score;
    Entries table;
  } cases[] = {
      {900, {{"Le Roi", 900}, {"A", 500}, {"B", 400}, {"C", 300}, {"D", 200}}},
      {300, {{"A", 500}, {"B", 400}, {"Le Roi", 300}, {"C", 300}, {"D", 200}}},
      {250, {{"A", 500}, {"B", 400}, {"C", 300}, {"Le Roi", 250}, {"D", 200}}},
      {100, {{"A", 500}, {"B", 400}, {"C", 300}, {"D", 200}, {"Le Roi", 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    FillTable(normalScores, ordered);
    SaveScores();
    ResetPlatformRecorder();
    game.score = c.score;
    RunGameEndStep();
    EXPECT_EQ(WholeEntry, CallNames());
    LoadScores();
    EXPECT_EQ(c.table, TableEntries(normalScores));
  }
}

TEST_F(ScoreEntry, AScoreBelowTheTableDoesNothingAtAll) {
  remove("SCORES.sco");
  game.score = 99;
  RunGameEndStep();
  EXPECT_TRUE(platformCalls.empty());
  EXPECT_FALSE(FileExists("SCORES.sco"));
  EXPECT_EQ(ordered, TableEntries(normalScores));
}

TEST_F(ScoreEntry, EmptyTablesTakeAnyScoreAtTheTop) {
  ResetScores();
  game.score = 0;
  RunGameEndStep();
  LoadScores();
  EXPECT_EQ((Entries{{"Le Roi", 0}, {"<...VIDE...>", 0}, {"<...VIDE...>", 0}, {"<...VIDE...>", 0},
                     {"<...VIDE...>", 0}}),
            TableEntries(normalScores));
}

TEST_F(ScoreEntry, FanfarePlaysWithTheSoundOff) {
  settings.soundOn = 0;
  game.score = 600;
  RunGameEndStep();
  EXPECT_EQ(std::vector<std::string>{"C:\\Gribouk\\Data\\tada.wav"}, RecordedSounds());
  EXPECT_EQ(WholeEntry, CallNames());
}

// No data folder known means no fanfare, not one from the current directory; the rest follows.
TEST_F(ScoreEntry, NoFanfareWithoutADataFolder) {
  dataDir[0] = '\0';
  game.score = 600;
  RunGameEndStep();
  EXPECT_TRUE(RecordedSounds().empty());
  EXPECT_EQ((std::vector<std::string>{"name dialog", "scores dialog"}), CallNames());
}

TEST_F(ScoreEntry, OnlyTheTableOfTheGamesModeChanges) {
  for (GameMode mode : {Normal, CrazyShift}) {
    SCOPED_TRACE(static_cast<int>(mode));
    FillTable(normalScores, ordered);
    FillTable(crazyScores, ordered);
    SaveScores();
    game.mode = mode;
    game.score = 450;
    RunGameEndStep();
    LoadScores();
    const Entries entered = {{"A", 500}, {"Le Roi", 450}, {"B", 400}, {"C", 300}, {"D", 200}};
    EXPECT_EQ(mode == Normal ? entered : ordered, TableEntries(normalScores));
    EXPECT_EQ(mode == CrazyShift ? entered : ordered, TableEntries(crazyScores));
  }
}

TEST_F(ScoreEntry, TheNameIsStoredAsTyped) {
  strcpy(settings.playerName, "100% %s sur");
  game.score = 600;
  RunGameEndStep();
  EXPECT_STREQ("100%\xA4%s\xA4sur", normalScores.entries[0].name);
  EXPECT_EQ(0u, ReadWholeFile("SCORES.sco").find("100%\xA4%s\xA4sur 600 A 500 "));
}

TEST_F(ScoreEntry, ANewGameOrOptionsWhileTheNameIsAskedChangeNothingStored) {
  game.mode = CrazyShift;
  game.score = 450;
  onNameDialog = [] {
    settings.pendingMode = Normal;
    StartNewGame(game, settings);
  };
  RunGameEndStep();
  LoadScores();
  EXPECT_EQ((Entries{{"A", 500}, {"Le Roi", 450}, {"B", 400}, {"C", 300}, {"D", 200}}), TableEntries(crazyScores));
  EXPECT_EQ(ordered, TableEntries(normalScores));
}

TEST_F(ScoreEntry, WhateverHappensWhileTheNameIsAskedNoEntryIsLost) {
  struct Case {
    const char* label;
    std::function<void()> meanwhile;
    Entries table;
  } cases[] = {
      {"reopened", [] { LoadScores(); }, {{"A", 500}, {"B", 400}, {"Le Roi", 350}, {"C", 300}, {"D", 200}}},
      {"reset", [] { ResetScores(); },
       {{"Le Roi", 350}, {"<...VIDE...>", 0}, {"<...VIDE...>", 0}, {"<...VIDE...>", 0}, {"<...VIDE...>", 0}}},
      {"another game ended",
       [] {
         if (game.score == 450) return;  // the second game's own name dialog
         game.score = 450;
         RunGameEndStep();
       },
       {{"A", 500}, {"Le Roi", 450}, {"B", 400}, {"Le Roi", 350}, {"C", 300}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FillTable(normalScores, ordered);
    SaveScores();
    ResetPlatformRecorder();
    onNameDialog = c.meanwhile;
    game.score = 350;
    RunGameEndStep();
    LoadScores();
    EXPECT_EQ(c.table, TableEntries(normalScores));
  }
}

TEST_F(ScoreEntry, ATableBeatenMeanwhileTakesNoEntry) {
  game.score = 150;
  onNameDialog = [] {
    FillTable(normalScores, FiveTimes("Z", 1000));
    SaveScores();
  };
  RunGameEndStep();
  LoadScores();
  EXPECT_EQ(FiveTimes("Z", 1000), TableEntries(normalScores));
  EXPECT_EQ(WholeEntry, CallNames());
}

TEST_F(ScoreEntry, ANameDialogEndedWithoutOkStoresTheShownNameAndStops) {
  remove("SCORES.sco");
  nameDialogConfirms = false;
  game.score = 350;
  RunGameEndStep();
  EXPECT_EQ((std::vector<std::string>{"sound", "name dialog"}), CallNames());
  LoadScores();
  EXPECT_EQ((Entries{{"A", 500}, {"B", 400}, {"Le Roi", 350}, {"C", 300}, {"D", 200}}), TableEntries(normalScores));
}

// A page cannot wait for the name: the entry taken at the game end is placed when the
// player answers, whatever the game has become in between.
TEST_F(ScoreEntry, AnEntryPlacedLaterKeepsWhatItTookAtTheGameEnd) {
  nameDialogDeferred = true;
  game.mode = CrazyShift;
  game.score = 450;
  RunGameEndStep();
  EXPECT_EQ((std::vector<std::string>{"sound", "name dialog"}), CallNames());
  ASSERT_EQ(1u, askedEntries.size());
  LoadScores();
  EXPECT_EQ(ordered, TableEntries(crazyScores));  // nothing stored while the name is asked

  settings.pendingMode = Normal;
  StartNewGame(game, settings);
  game.score = 5;
  EnterAskedEntry(askedEntries[0], true);
  EXPECT_EQ(WholeEntry, CallNames());
  LoadScores();
  EXPECT_EQ((Entries{{"A", 500}, {"Le Roi", 450}, {"B", 400}, {"C", 300}, {"D", 200}}), TableEntries(crazyScores));
  EXPECT_EQ(ordered, TableEntries(normalScores));
}

// Another copy of the game in the same folder saved its own entry while the name was
// asked: the file is read again once the name is confirmed, and both entries stay.
TEST_F(ScoreEntry, AnEntrySavedByAnotherCopyMeanwhileIsKept) {
  const std::string otherCopysFile =
      "A 500 Kid 450 B 400 C 300 D 200 Zed 999 A 500 B 400 C 300 D 200 ";
  onNameDialog = [&] { WriteWholeFile("SCORES.sco", otherCopysFile); };
  game.score = 350;
  RunGameEndStep();
  const Entries normal = {{"A", 500}, {"Kid", 450}, {"B", 400}, {"Le Roi", 350}, {"C", 300}};
  const Entries crazy = {{"Zed", 999}, {"A", 500}, {"B", 400}, {"C", 300}, {"D", 200}};
  // The tables hold what was saved, names in stored form.
  EXPECT_EQ((Entries{{"A", 500}, {"Kid", 450}, {"B", 400}, {"Le\xA4Roi", 350}, {"C", 300}}), TableEntries(normalScores));
  EXPECT_EQ(crazy, TableEntries(crazyScores));
  LoadScores();
  EXPECT_EQ(normal, TableEntries(normalScores));
  EXPECT_EQ(crazy, TableEntries(crazyScores));
}
