// The help and about boxes as the player sees them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "shell/shell.h"
#include "tests/dialogs/dialog_driver.h"

namespace {

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); i++) text += (i == 0 ? "" : "\n") + lines[i];
  return text;
}

const std::vector<std::string> HelpLines = {
    ">Aide de Gribouk:",
    "\tLe but de ce jeu est de detruire de boules en faisant un maximun de points. ",
    "Pour detruire des boules il faut faire des blocs de boules cote a cote de m\xEA" "me couleur. ",
    "Cliquez sur une boule pour que le bloc se mette en surbrillance, le score que la destruction ",
    "du bloc ajoutera au score total s'affichera dans 'SELECTION'.",
    "il vous sufit alors de cliquer sur une boule en surbrillance pour que le bloc",
    "se desintegre et que votre score augmente. Pour annuler la selection cliquez sur une boule "
    "non selection\xE9" "e. ",
    "Vous pouvez annuler votre derniere action en cliquant sur 'Annuler la derniere action'. ",
    std::string(86, '_'),
    "",
    "Il y a deux modes de jeu:",
    "-Normal\t\tles boules tombe seulement a la verticale",
    "-D\xE9" "calage fou\tLes boules tombent \xE0 la verticale et se decalent vers la droite, si "
    "le coin inferieur gauche ",
    "\t\test libre la ligne situ\xE9" "e au dessous du plateau s'ajoutera au plateau actuel.",
    "",
    "Pour changer de mode allez dans le meunu 'jeu' et selectionez 'Options'.",
    "Le changement de mode nessecite de lancer une nouvelle partie.",
};

TEST(HelpAndAbout, HelpTextIsSeventeenLinesOf1106Bytes) {
  EXPECT_EQ(std::strlen(HelpText), 1106u);
  EXPECT_EQ(HelpText, JoinLines(HelpLines));
  EXPECT_EQ(HelpLines.size(), 17u);
}

TEST(HelpAndAbout, AboutTextCreditsTheTeamAndGivesTheContact) {
  const std::vector<std::string> lines = {
      ">Gribouk v1.0",
      std::string(29, '_') + "   ",
      "",
      "Un jeu de l'\xE9" "quipe Gribouk",
      "",
      "Contactez moi si vous constatez ",
      "un bug ou pour des propositions",
      std::string(29, '_'),
      "",
      "gribouk@example.org",
  };
  EXPECT_EQ(AboutText, JoinLines(lines));
}

// Each box shows its text whole, under its caption, with no owner and one OK button.
TEST(HelpAndAbout, BoxesShowTheirTextsUnderTheirCaptions) {
  struct Case {
    void (*show)();
    const char* caption;
    const char* text;
  };
  const Case cases[] = {
      {ShowHelpBox, "Aide Gribouk", HelpText},
      {ShowAboutBox, "A propos de Gribouk", AboutText},
  };
  HWND window = CreateTestMainWindow();
  mainWindow = window;
  for (const Case& c : cases) {
    std::wstring shown;
    HWND owner = window;
    bool mainWindowEnabled = false;
    bool onlyOk = false;
    RunWithSteps(c.show, {When(c.caption, [&](HWND box) {
                   shown = MessageBoxText(box);
                   owner = GetWindow(box, GW_OWNER);
                   mainWindowEnabled = IsWindowEnabled(window);
                   onlyOk = GetDlgItem(box, IDOK) != nullptr && GetDlgItem(box, IDCANCEL) == nullptr &&
                            GetDlgItem(box, IDYES) == nullptr;
                   Click(box, IDOK);
                 })});
    EXPECT_EQ(shown, FromCp1252(c.text)) << c.caption;
    EXPECT_EQ(owner, nullptr);
    EXPECT_TRUE(mainWindowEnabled);
    EXPECT_TRUE(onlyOk);
  }
  DestroyWindow(window);
}

}  // namespace
