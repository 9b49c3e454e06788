// The game's files in a current directory that nobody may write (read-only-folder.sh makes
// it): they are read, nothing is written, nothing is reported, and play goes on.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "resources/resource.h"
#include "rules/game_state.h"
#include "shell/shell.h"
#include "storage/high_scores.h"
#include "storage/settings.h"
#include "tests/dialogs/dialog_driver.h"
#include "tests/reliability/reliability_support.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Every file of the folder with its bytes.
std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename().string()] = ReadWholeFile(entry.path().string());
  return files;
}

class ReadOnlyFolderTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    MoveAside(window);
    const char* folderName = getenv("GRIBOUK_READ_ONLY_DIR");
    if (folderName == nullptr) GTEST_SKIP() << "run through read-only-folder.sh";
    readOnly = folderName;
    ASSERT_TRUE(SetCurrentDirectoryA(readOnly.c_str()));
    FILE* probe = fopen("written.tmp", "wb");
    if (probe != nullptr) {
      fclose(probe);
      remove("written.tmp");
      GTEST_SKIP() << "no folder here can be made read-only for this user";
    }
    before = Contents(".");
  }

  void TearDown() override {
    SetCurrentDirectoryA(folder->path().c_str());
    MainWindowTest::TearDown();
  }

  void ExpectNothingWritten() { EXPECT_EQ(Contents("."), before); }

  std::string readOnly;
  std::map<std::string, std::string> before;
};

TEST_F(ReadOnlyFolderTest, FilesReadNothingWrittenNothingReportedPlayGoesOn) {
  LoadSettings(game);
  LoadScores();
  EXPECT_EQ(game.mode, CrazyShift);
  EXPECT_EQ(settings.tileSet, Balls);
  EXPECT_EQ(settings.soundOn, 1);
  EXPECT_STREQ(settings.playerName, "Lea");
  EXPECT_STREQ(crazyScores.entries[3].name, "Ivy");
  SeedRandom(game, 5);
  game.popSoundIndex = 1;
  NewBoard(game);
  SetTileDir();
  PaintNow(window);

  // Options confirmed with the sound switched off: taken in memory, not saved. A box
  // reporting the failure would keep its dialog open and fail the run.
  RunWithSteps([&] { SendMessageA(window, WM_COMMAND, CmdOptions, 0); },
               {WhenShown(OptionsCaption, [](HWND dialog) {
                 Click(dialog, IdcSound);
                 PostMessageA(dialog, WM_COMMAND, IDOK, 0);
               })});
  EXPECT_EQ(settings.soundOn, 0);
  ExpectNothingWritten();

  // A confirmed reset writes nothing; the tables hold what the file still holds.
  RunWithSteps([&] { SendMessageA(window, WM_COMMAND, CmdHighScores, 0); },
               {PostTo(ScoresCaption, IDCANCEL), PostTo(BoxCaption, IDYES)});
  EXPECT_STREQ(normalScores.entries[0].name, "Ann");
  EXPECT_EQ(normalScores.entries[0].score, 50);
  ExpectNothingWritten();

  // A game that ends in the table: the name is asked, nothing is saved, the scores shown
  // are the file's.
  DealLastPair(window);
  std::string shownName;
  RunWithSteps(
      [&] {
        POINT pair = CellCentre(0, 0);
        PressAt(window, pair.x, pair.y);
        DrainMessages();
      },
      {PostTo(NameCaption, IDOK), WhenShown(ScoresCaption, [&](HWND dialog) {
         shownName = ItemText(dialog, IdcFirstCrazyName + 2 * 3);
         PostMessageA(dialog, WM_COMMAND, IDOK, 0);
       })});
  EXPECT_EQ(shownName, "Ivy");
  ExpectNothingWritten();

  PostCommand(window, CmdNewGame);
  DrainMessages();
  int row, column;
  ASSERT_TRUE(FindBlockCell(&row, &column));
  POINT cell = CellCentre(row, column);
  for (int press = 0; press < 2; press++) {
    PressAt(window, cell.x, cell.y);
    DrainMessages();
  }
  EXPECT_GT(game.score, 0) << "play stopped";
  EXPECT_TRUE(GameStateIsConsistent());
  ExpectNothingWritten();
}

}  // namespace
