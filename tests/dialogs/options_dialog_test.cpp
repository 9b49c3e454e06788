// The Options dialog on its real template, driven from inside its modal loop.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data_folder/data_folder.h"
#include "dialogs/dialogs.h"
#include "resources/resource.h"
#include "rules/game_state.h"
#include "shell/shell.h"
#include "storage/settings.h"
#include "tests/dialogs/dialog_driver.h"
#include "tests/support/temp_dir.h"

namespace {

const char Caption[] = "Options de Gribouk";
const wchar_t ModeNotice[] =
    L"Le nouveau mode de jeu ne sera pris en compte \nqu'apres la creation d'une nouvelle partie.";

class OptionsDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    mainWindow = CreateTestMainWindow();
    snprintf(dataDir, sizeof dataDir, "%s", "C:\\Gribouk\\Data\\");
    snprintf(tileDir, sizeof tileDir, "%s", "unchanged");
    settings = {Normal, Shapes, 0, "Le Roi", "Le\xA4Roi"};
    game.mode = Normal;
  }
  void TearDown() override { DestroyWindow(mainWindow); }

  INT_PTR Run(std::vector<Step> steps) {
    INT_PTR result = -1;
    RunWithSteps(
        [&] {
          result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(OptionsDialog), nullptr,
                                   OptionsDlgProc, 0);
        },
        std::move(steps));
    return result;
  }

  TempDir folder;
};

TEST_F(OptionsDialogTest, OpensWithTheCurrentSettingsChecked) {
  struct Case {
    GameMode pendingMode;
    TileSet tileSet;
    uint8_t soundOn;
    UINT normal, crazy, sound, balls, shapes;
  };
  const Case cases[] = {
      {Normal, Shapes, 0, BST_CHECKED, 0, 0, 0, BST_CHECKED},
      {CrazyShift, Balls, 1, 0, BST_CHECKED, BST_CHECKED, BST_CHECKED, 0},
      // A value from nowhere checks neither button of its group.
      {GameMode(2), TileSet(2), 2, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    settings.pendingMode = c.pendingMode;
    settings.tileSet = c.tileSet;
    settings.soundOn = c.soundOn;
    Run({When(Caption, [&](HWND dialog) {
      EXPECT_EQ(IsDlgButtonChecked(dialog, IdcModeNormal), c.normal);
      EXPECT_EQ(IsDlgButtonChecked(dialog, IdcModeCrazy), c.crazy);
      EXPECT_EQ(IsDlgButtonChecked(dialog, IdcSound), c.sound);
      EXPECT_EQ(IsDlgButtonChecked(dialog, IdcTilesBalls), c.balls);
      EXPECT_EQ(IsDlgButtonChecked(dialog, IdcTilesShapes), c.shapes);
      EXPECT_TRUE(IsWindowEnabled(mainWindow));  // no owner: the game stays playable
      Click(dialog, IDCANCEL);
    })});
  }
}

TEST_F(OptionsDialogTest, OkTakesEveryChoiceRepaintsSavesThenTellsAboutTheMode) {
  std::wstring notice;
  HWND noticeOwner = nullptr;
  bool dialogShownWithNotice = true;
  std::string fileWhenNoticeShown;
  INT_PTR result = Run({
      When(Caption,
           [](HWND dialog) {
             Click(dialog, IdcModeCrazy);
             Click(dialog, IdcTilesBalls);
             Click(dialog, IdcSound);
             Click(dialog, IDOK);
           }),
      When("Gribouk",
           [&](HWND box) {
             notice = MessageBoxText(box);
             noticeOwner = GetWindow(box, GW_OWNER);
             dialogShownWithNotice = FindShownWindow(Caption) != nullptr;
             fileWhenNoticeShown = ReadWholeFile("Reglages.cfg");
             Click(box, IDOK);
           }),
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(settings.pendingMode, CrazyShift);
  EXPECT_EQ(settings.tileSet, Balls);
  EXPECT_EQ(settings.soundOn, 1);
  EXPECT_EQ(game.mode, Normal);  // the running game keeps its mode
  EXPECT_NE(std::string(tileDir).find("boules"), std::string::npos) << tileDir;
  EXPECT_GT(mainWindowErases, 0);
  EXPECT_EQ(fileWhenNoticeShown, "1 1 1 Le\xA4Roi");
  EXPECT_EQ(notice, ModeNotice);
  EXPECT_EQ(noticeOwner, mainWindow);
  EXPECT_FALSE(dialogShownWithNotice);
}

TEST_F(OptionsDialogTest, NoticeOnlyWhenTheChosenModeDiffersFromTheRunningGame) {
  struct Case {
    GameMode running, pending;
    int click;  // 0: none
    bool notice;
  };
  const Case cases[] = {
      {Normal, Normal, 0, false},
      {Normal, Normal, IdcModeCrazy, true},
      {CrazyShift, CrazyShift, IdcModeNormal, true},
      {Normal, CrazyShift, IdcModeNormal, false},  // takes back an earlier choice
      {CrazyShift, Normal, 0, true},
  };
  for (const Case& c : cases) {
    game.mode = c.running;
    settings.pendingMode = c.pending;
    bool noticeShown = false;
    std::vector<Step> steps = {When(Caption, [&](HWND dialog) {
      if (c.click != 0) Click(dialog, c.click);
      Click(dialog, IDOK);
    })};
    if (c.notice) {
      steps.push_back(When("Gribouk", [&](HWND box) {
        noticeShown = true;
        Click(box, IDOK);
      }));
    }
    // An unexpected notice stays open after the last step and fails the run.
    Run(steps);
    EXPECT_EQ(noticeShown, c.notice) << "running " << c.running << ", pending " << c.pending;
    EXPECT_EQ(settings.pendingMode, c.click == IdcModeCrazy   ? CrazyShift
                                    : c.click == IdcModeNormal ? Normal
                                                               : c.pending);
    EXPECT_EQ(game.mode, c.running);
  }
}

TEST_F(OptionsDialogTest, UnchangedOkOrEnterStillSavesAndRepaints) {
  for (bool byEnter : {false, true}) {
    WriteWholeFile("Reglages.cfg", "1 1 1 Someone");
    mainWindowErases = 0;
    INT_PTR result = Run({When(Caption, [&](HWND dialog) {
      if (byEnter)
        PressKey(dialog, VK_RETURN);
      else
        Click(dialog, IDOK);
    })});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadWholeFile("Reglages.cfg"), "0 0 0 Le\xA4Roi");
    EXPECT_GT(mainWindowErases, 0);
    EXPECT_NE(std::string(tileDir).find("formes"), std::string::npos) << tileDir;
  }
}

TEST_F(OptionsDialogTest, CancelEscAndCloseBoxChangeNothing) {
  for (const auto& leave : SendCancelWays) {
    INT_PTR result = Run({When(Caption, [&](HWND dialog) {
      Click(dialog, IdcModeCrazy);
      Click(dialog, IdcTilesBalls);
      Click(dialog, IdcSound);
      leave(dialog);
    })});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(settings.pendingMode, Normal);
    EXPECT_EQ(settings.tileSet, Shapes);
    EXPECT_EQ(settings.soundOn, 0);
    EXPECT_STREQ(tileDir, "unchanged");
    EXPECT_EQ(mainWindowErases, 0);
    EXPECT_FALSE(FileExists("Reglages.cfg"));
  }
}

}  // namespace
