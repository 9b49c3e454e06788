// The name-entry dialog on its real template, driven from inside its modal loop.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dialogs/dialogs.h"
#include "resources/resource.h"
#include "shell/shell.h"
#include "storage/settings.h"
#include "tests/dialogs/dialog_driver.h"
#include "tests/support/temp_dir.h"

namespace {

const char Caption[] = "vous faites partie des 5 meilleurs scores";

void TypeName(HWND dialog, const std::string& text) {
  SetDlgItemTextA(dialog, IdcPlayerName, text.c_str());
}

// What is typed in the field, and both forms of the name that it gives.
struct NameCase {
  std::string typed, name, stored;
};

class NameDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    mainWindow = CreateTestMainWindow();
    settings = {CrazyShift, Balls, 1, "Le Roi", "Le\xA4Roi"};
  }
  void TearDown() override { DestroyWindow(mainWindow); }

  TempDir folder;
};

TEST_F(NameDialogTest, OffersTheLastNameAndEnterConfirmsItUnchanged) {
  std::string offered;
  bool mainWindowEnabled = false;
  bool confirmed = false;
  RunWithSteps([&] { confirmed = RunNameDialog(); },
               {When(Caption, [&](HWND dialog) {
                 offered = ItemText(dialog, IdcPlayerName);
                 mainWindowEnabled = IsWindowEnabled(mainWindow);
                 PressKey(dialog, VK_RETURN);
               })});
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(offered, "Le Roi");
  EXPECT_TRUE(mainWindowEnabled);
  EXPECT_STREQ(settings.playerName, "Le Roi");
  EXPECT_STREQ(settings.storedPlayerName, "Le\xA4Roi");
  EXPECT_EQ(ReadWholeFile("Reglages.cfg"), "1 1 1 Le\xA4Roi");
}

TEST_F(NameDialogTest, OkTakesTheFieldInBothFormsAndSavesIt) {
  const NameCase cases[] = {
      {"Zoe", "Zoe", "Zoe"},
      {"", "", ""},
      {"Le  grand %s %n", "Le  grand %s %n", "Le\xA4\xA4grand\xA4%s\xA4%n"},
      {std::string(300, 'x'), std::string(255, 'x'), std::string(255, 'x')},
  };
  for (const NameCase& c : cases) {
    bool confirmed = false;
    RunWithSteps([&] { confirmed = RunNameDialog(); },
                 {When(Caption, [&](HWND dialog) {
                   TypeName(dialog, c.typed);
                   Click(dialog, IDOK);
                 })});
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(settings.playerName, c.name);
    EXPECT_EQ(settings.storedPlayerName, c.stored);
    EXPECT_EQ(ReadWholeFile("Reglages.cfg"), "1 1 1 " + c.stored);
  }
}

TEST_F(NameDialogTest, EscAndCloseBoxLeaveItOpenUntilOk) {
  bool openAfterEsc = false, openAfterClose = false;
  std::string textAfterEsc, textAfterClose;
  bool fileBeforeOk = true;
  RunWithSteps(RunNameDialog, {
                                  When(Caption,
                                       [](HWND dialog) {
                                         TypeName(dialog, "Zoe");
                                         PressKey(dialog, VK_ESCAPE);
                                       }),
                                  When(Caption,
                                       [&](HWND dialog) {
                                         openAfterEsc = true;
                                         textAfterEsc = ItemText(dialog, IdcPlayerName);
                                         PressCloseBox(dialog);
                                       }),
                                  When(Caption,
                                       [&](HWND dialog) {
                                         openAfterClose = true;
                                         textAfterClose = ItemText(dialog, IdcPlayerName);
                                         fileBeforeOk = FileExists("Reglages.cfg");
                                         Click(dialog, IDOK);
                                       }),
                              });
  EXPECT_TRUE(openAfterEsc);
  EXPECT_TRUE(openAfterClose);
  EXPECT_EQ(textAfterEsc, "Zoe");
  EXPECT_EQ(textAfterClose, "Zoe");
  EXPECT_FALSE(fileBeforeOk);
  EXPECT_STREQ(settings.playerName, "Zoe");
  EXPECT_EQ(ReadWholeFile("Reglages.cfg"), "1 1 1 Zoe");
}

// Asked to quit while the name is asked for: the dialog ends without OK, and the
// entry still gets the name the field showed, in both forms, without saving it.
TEST_F(NameDialogTest, EndingWithoutOkKeepsTheFieldsName) {
  const NameCase cases[] = {
      {"Le Roi", "Le Roi", "Le\xA4Roi"},  // as offered
      {"Mon nom", "Mon nom", "Mon\xA4nom"},
      {std::string(300, 'y'), std::string(255, 'y'), std::string(255, 'y')},
  };
  for (const NameCase& c : cases) {
    settings = {CrazyShift, Balls, 1, "Le Roi", "Le\xA4Roi"};
    RunWithSteps(
        [] { DialogBoxParamA(nullptr, MAKEINTRESOURCEA(NameDialog), nullptr, NameDlgProc, 0); },
        {When(Caption, [&](HWND dialog) {
          TypeName(dialog, c.typed);
          PostQuitMessage(0);
        })});
    EXPECT_EQ(settings.playerName, c.name);
    EXPECT_EQ(settings.storedPlayerName, c.stored);
    EXPECT_FALSE(FileExists("Reglages.cfg"));
  }
}

// The end-of-game entry must learn how the dialog ended: by OK, or because the
// program is asked to quit (a dialog ended that way may still report IDOK).
TEST_F(NameDialogTest, RunNameDialogTellsOkFromQuit) {
  settings = {Normal, Shapes, 0, "Zoe", "Zoe"};
  bool confirmed = false;
  RunWithSteps([&] { confirmed = RunNameDialog(); },
               {When(Caption, [](HWND dialog) { Click(dialog, IDOK); })});
  EXPECT_TRUE(confirmed);

  RunWithSteps([&] { confirmed = RunNameDialog(); },
               {When(Caption, [](HWND) { PostQuitMessage(0); })});
  EXPECT_FALSE(confirmed);
}

}  // namespace
