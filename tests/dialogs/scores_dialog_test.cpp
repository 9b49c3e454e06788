// The high-scores dialog on its real template, driven from inside its modal loop.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dialogs/dialogs.h"
#include "resources/resource.h"
#include "shell/shell.h"
#include "storage/high_scores.h"
#include "tests/dialogs/dialog_driver.h"
#include "tests/support/temp_dir.h"

namespace {

const char Caption[] = "Meilleurs Scores de Gribouk";
const std::string EmptyTables = [] {
  std::string text;
  for (int i = 0; i < 10; i++) text += "<...VIDE...> 0 ";
  return text;
}();
// Ten entries in the order of the file; the names in stored form.
const char SavedTables[] =
    "Le\xA4Roi 900 Bea 800 Cyr 700 Dan 600 Eve 500 "
    "Fou 90 Gil 0 Hal -5 Ida -6 Joe -7 ";

class ScoresDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    mainWindow = CreateTestMainWindow();
    WriteWholeFile("SCORES.sco", SavedTables);
    for (HighScoreTable* table : {&normalScores, &crazyScores})
      for (HighScoreEntry& entry : table->entries) {
        snprintf(entry.name, sizeof entry.name, "%s", "old");
        entry.score = 12345;
      }
  }
  void TearDown() override { DestroyWindow(mainWindow); }

  TempDir folder;
};

std::vector<std::string> Fields(HWND dialog) {
  std::vector<std::string> texts;
  for (int id = 1004; id <= 1023; id++) texts.push_back(ItemText(dialog, id));
  return texts;
}

TEST_F(ScoresDialogTest, ShowsBothTablesAsTheFileHoldsThemAndOkJustCloses) {
  std::vector<std::string> shown;
  bool mainWindowEnabled = false;
  RunWithSteps(RunScoresDialog, {When(Caption, [&](HWND dialog) {
                 shown = Fields(dialog);
                 mainWindowEnabled = IsWindowEnabled(mainWindow);
                 Click(dialog, IDOK);  // no question: an open question box would fail the run
               })});
  const std::vector<std::string> expected = {
      "Le Roi", "900", "Bea", "800", "Cyr", "700", "Dan", "600", "Eve", "500",
      "Fou",    "90",  "Gil", "0",   "Hal", "-5",  "Ida", "-6",  "Joe", "-7",
  };
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(mainWindowEnabled);
  EXPECT_EQ(ReadWholeFile("SCORES.sco"), SavedTables);
  EXPECT_STREQ(normalScores.entries[0].name, "Le Roi");
  EXPECT_EQ(crazyScores.entries[4].score, -7);
}

TEST_F(ScoresDialogTest, ResetButtonEscAndCloseBoxAskFirstNoKeepsYesEmptiesBothTables) {
  for (const auto& askReset : SendCancelWays) {
    WriteWholeFile("SCORES.sco", SavedTables);
    std::wstring question;
    HWND questionOwner = nullptr;
    bool dialogEnabledDuringQuestion = false;
    bool stillOpenAfterNo = false;
    std::string fileAfterNo;
    std::vector<std::string> fieldsAfterNo;
    INT_PTR result = -1;
    RunWithSteps(
        [&] {
          result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(ScoresDialog), nullptr,
                                   ScoresDlgProc, 0);
        },
        {
            When(Caption, askReset),
            When("Gribouk",
                 [&](HWND box) {
                   question = MessageBoxText(box);
                   questionOwner = GetWindow(box, GW_OWNER);
                   dialogEnabledDuringQuestion = IsWindowEnabled(FindShownWindow(Caption));
                   EXPECT_NE(GetDlgItem(box, IDYES), nullptr);
                   Click(box, IDNO);
                 }),
            When(Caption,
                 [&](HWND dialog) {
                   stillOpenAfterNo = FindShownWindow("Gribouk") == nullptr;
                   fileAfterNo = ReadWholeFile("SCORES.sco");
                   fieldsAfterNo = Fields(dialog);
                   askReset(dialog);
                 }),
            When("Gribouk", [](HWND box) { Click(box, IDYES); }),
        });
    EXPECT_EQ(question, L"Remise A Zero...\nEtes vous sur??");
    EXPECT_EQ(questionOwner, mainWindow);
    EXPECT_TRUE(dialogEnabledDuringQuestion);
    EXPECT_TRUE(stillOpenAfterNo);
    EXPECT_EQ(fileAfterNo, SavedTables);
    ASSERT_EQ(fieldsAfterNo.size(), 20u);
    EXPECT_EQ(fieldsAfterNo[0], "Le Roi");

    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(ReadWholeFile("SCORES.sco"), EmptyTables);
    for (HighScoreTable* table : {&normalScores, &crazyScores})
      for (const HighScoreEntry& entry : table->entries) {
        EXPECT_STREQ(entry.name, "<...VIDE...>");
        EXPECT_EQ(entry.score, 0);
      }
  }
}

// Esc then Enter, as when closing any box, must not erase the scores: No is the default.
TEST_F(ScoresDialogTest, EscThenEnterKeepsTheScores) {
  bool stillOpen = false;
  RunWithSteps(RunScoresDialog,
               {When(Caption, [](HWND dialog) { PressKey(dialog, VK_ESCAPE); }),
                When("Gribouk", [](HWND box) { PressKey(box, VK_RETURN); }),
                When(Caption, [&](HWND dialog) {
                  stillOpen = FindShownWindow("Gribouk") == nullptr;
                  Click(dialog, IDOK);
                })});
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(ReadWholeFile("SCORES.sco"), SavedTables);
  EXPECT_STREQ(normalScores.entries[0].name, "Le Roi");
}

}  // namespace
