// The page's menu bar and dialogs as written from a resource script and the boxes' texts: each
// kind of control the page shows, the texts' escapes, and what it cannot show refused.
#include <gtest/gtest.h>

#include <string>

#include "assets/page_dialogs.h"

namespace {
// IDOK and IDCANCEL are defined neither here nor in the script, yet the markup numbers them 1 and
// 2.
const char kDefines[] = "#define IdcFirst 1001\n";

// Wraps control lines in one complete OptionsDialog template, so a case differs from a valid
// script only by what it passes in. END is appended directly, so the last control line must bring
// its own newline.
std::string Script(const std::string& controls) {
  // FIELD puts ES_READONLY behind a #define, so the edit control comes out readonly only if styles
  // are expanded through the script's definitions. The caption's inner quotes reach the parser
  // with backslashes and must not end the string.
  return "#define ButtonClass 0x0080\n#define EditClass 0x0081\n#define StaticClass 0x0082\n"
         "#define FIELD WS_CHILD | ES_READONLY\n\n"
         "OptionsDialog DIALOGEX 0, 0, 100, 50\nSTYLE WS_POPUP | WS_CAPTION\nCAPTION \"Tom & \\\"Jerry\\\"\"\n"
         "FONT 8, \"MS Shell Dlg\", 400, 0, 0x1\nBEGIN\n" +
         controls + "END\n";
}

TEST(PageDialogs, WritesEachControlOfATemplateInItsPlace) {
  // WS_GROUP decides the radio names: Un opens a group and Deux joins it, both opt-mode, while
  // Trois carries the flag again and moves on to opt-tiles. Ligne continues on a second line after
  // its comma, and its \n and \t are still escapes in the script.
  const std::string script = Script(
      "  CONTROL \"OK\", IDOK, ButtonClass, WS_CHILD | BS_DEFPUSHBUTTON | WS_TABSTOP, 1, 2, 3, 4\n"
      "  CONTROL \"Annuler\", IDCANCEL, ButtonClass, BS_PUSHBUTTON, 5, 6, 7, 8\n"
      "  CONTROL \"<Mode>\", -1, ButtonClass, BS_GROUPBOX, 0, 0, 9, 9\n"
      "  CONTROL \"Un\", IdcFirst, ButtonClass, BS_AUTORADIOBUTTON | WS_GROUP, 0, 1, 2, 3\n"
      "  CONTROL \"Deux\", 1002, ButtonClass, BS_AUTORADIOBUTTON, 0, 1, 2, 3\n"
      "  CONTROL \"Trois\", 1003, ButtonClass, WS_GROUP | BS_AUTORADIOBUTTON, 0, 1, 2, 3\n"
      "  CONTROL \"Son\", 1004, ButtonClass, BS_AUTOCHECKBOX, 0, 1, 2, 3\n"
      "  CONTROL \"Ligne\\n\\tdeux\",\n          -1, StaticClass, SS_CENTER | WS_GROUP, 0, 1, 2, 3\n"
      "  CONTROL \"\", 1010, EditClass, FIELD, 11, 18, 91, 12\n");
  std::string error;
  // The whole text is compared, so order, indentation and attributes count. The four numbers map
  // straight to --x, --y, --w and --h, as 11, 18, 91, 12 do for the edit control, and an id of -1
  // leaves the element without one.
  EXPECT_EQ(ResourceDialogMarkup(script, kDefines, "OptionsDialog", error),
            "<dialog id=\"dlg-options\" class=\"box\" style=\"--w:100;--h:50\" aria-labelledby=\"dlg-options-caption\">\n"
            "  <div class=\"caption\"><span id=\"dlg-options-caption\">Tom &amp; \"Jerry\"</span><button class=\"close\" "
            "data-action=\"close\" aria-label=\"Fermer\" tabindex=\"-1\">&#x2715;</button></div>\n"
            "  <div class=\"client\">\n"
            "    <button id=\"opt-1\" class=\"du default\" style=\"--x:1;--y:2;--w:3;--h:4\" data-action=\"ok\">OK</button>\n"
            "    <button id=\"opt-2\" class=\"du\" style=\"--x:5;--y:6;--w:7;--h:8\" data-action=\"cancel\">Annuler</button>\n"
            "    <div class=\"du group\" style=\"--x:0;--y:0;--w:9;--h:9\"><span>&lt;Mode&gt;</span></div>\n"
            "    <label class=\"du\" style=\"--x:0;--y:1;--w:2;--h:3\"><input type=\"radio\" id=\"opt-1001\" name=\"opt-mode\">Un</label>\n"
            "    <label class=\"du\" style=\"--x:0;--y:1;--w:2;--h:3\"><input type=\"radio\" id=\"opt-1002\" name=\"opt-mode\">Deux</label>\n"
            "    <label class=\"du\" style=\"--x:0;--y:1;--w:2;--h:3\"><input type=\"radio\" id=\"opt-1003\" name=\"opt-tiles\">Trois</label>\n"
            "    <label class=\"du\" style=\"--x:0;--y:1;--w:2;--h:3\"><input type=\"checkbox\" id=\"opt-1004\">Son</label>\n"
            "    <div class=\"du static center\" style=\"--x:0;--y:1;--w:2;--h:3\">Ligne\n\tdeux</div>\n"
            "    <input id=\"opt-1010\" class=\"du field\" style=\"--x:11;--y:18;--w:91;--h:12\" readonly>\n"
            "  </div>\n</dialog>\n");
  EXPECT_EQ(error, "");
}

TEST(PageDialogs, RefusesWhatThePageCannotShow) {
  // After the first two, each case spoils one thing in the template. For the radio groups, A and B
  // use up the two names and C, the third WS_GROUP, has none left.
  const struct {
    const char* what;
    // An owned string, because Script returns a temporary that a plain pointer would outlive.
    std::string script;
    const char* name;
  } cases[] = {
      {"a template the page has no dialog for", Script(""), "AboutDialog"},
      {"a dialog of the page missing from the script", "", "ScoresDialog"},
      {"a push button that is neither OK nor Annuler", Script("  CONTROL \"X\", 7, ButtonClass, BS_PUSHBUTTON, 1, 2, 3, 4\n"), "OptionsDialog"},
      {"a class the page has no element for", Script("  CONTROL \"\", 9, 0x0083, WS_CHILD, 1, 2, 3, 4\n"), "OptionsDialog"},
      {"a radio group past the page's names",
       Script("  CONTROL \"A\", 1, ButtonClass, BS_AUTORADIOBUTTON | WS_GROUP, 1, 2, 3, 4\n"
              "  CONTROL \"B\", 2, ButtonClass, BS_AUTORADIOBUTTON | WS_GROUP, 1, 2, 3, 4\n"
              "  CONTROL \"C\", 3, ButtonClass, BS_AUTORADIOBUTTON | WS_GROUP, 1, 2, 3, 4\n"),
       "OptionsDialog"},
      {"an id with no definition", Script("  CONTROL \"OK\", IdcNone, ButtonClass, BS_PUSHBUTTON, 1, 2, 3, 4\n"), "OptionsDialog"},
      {"a place short of a number", Script("  CONTROL \"OK\", IDOK, ButtonClass, BS_PUSHBUTTON, 1, 2, 3\n"), "OptionsDialog"},
      {"an escape the texts never use", Script("  CONTROL \"a\\qb\", IDOK, ButtonClass, BS_PUSHBUTTON, 1, 2, 3, 4\n"), "OptionsDialog"},
      {"a line that is no control", Script("  PUSHBUTTON \"OK\", IDOK, 1, 2, 3, 4\n"), "OptionsDialog"},
  };
  for (const auto& one : cases) {
    // Fresh for each case, so that a message from the case before cannot pass for this one's.
    std::string error;
    EXPECT_EQ(ResourceDialogMarkup(one.script, kDefines, one.name, error), "") << one.what;
    EXPECT_NE(error, "") << one.what;
  }
}

TEST(PageDialogs, WritesTheMenuBarWithItsPopUpsAndCommands) {
  // CmdNew and CmdUndo get their numbers from the defines passed in, while 40003 is written out,
  // so both forms of id are covered.
  const std::string script =
      "\nMainMenu MENU\nBEGIN\n  POPUP \"| Jeu |\"\n  BEGIN\n    MENUITEM \"Nouveau <Jeu>\", CmdNew\n"
      "    MENUITEM SEPARATOR\n    MENUITEM \"Quitter\", 40003\n  END\n  MENUITEM \"| Annuler |\", CmdUndo\nEND\n";
  std::string error;
  // A command at the top level sits in a menu-entry as a pop-up does, but without a popup div. Its
  // number serves twice: 40005 gives both cmd-40005 and data-command.
  EXPECT_EQ(MenuMarkup(script, "#define CmdNew 40008\n#define CmdUndo 40005\n", error),
            "<nav id=\"menubar\" role=\"menubar\" aria-label=\"Gribouk\">\n"
            "  <div class=\"menu-entry\">\n"
            "    <button id=\"menu-jeu\" role=\"menuitem\" aria-haspopup=\"menu\" aria-expanded=\"false\">| Jeu |</button>\n"
            "    <div class=\"popup\" role=\"menu\" aria-labelledby=\"menu-jeu\" hidden>\n"
            "      <button id=\"cmd-40008\" role=\"menuitem\" data-command=\"40008\">Nouveau &lt;Jeu&gt;</button>\n"
            "      <div role=\"separator\"></div>\n"
            "      <button id=\"cmd-40003\" role=\"menuitem\" data-command=\"40003\">Quitter</button>\n"
            "    </div>\n  </div>\n"
            "  <div class=\"menu-entry\">\n"
            "    <button id=\"cmd-40005\" role=\"menuitem\" data-command=\"40005\">| Annuler |</button>\n  </div>\n"
            "</nav>\n");
  EXPECT_EQ(error, "");

  // CmdNone has no definition since the defines are empty, &Aide holds an ampersand, and the last
  // menu lacks its END.
  for (const char* menu : {"", "\nMainMenu MENU\nBEGIN\n  POPUP \"| Fichier |\"\n  BEGIN\n  END\nEND\n",
                           "\nMainMenu MENU\nBEGIN\n  MENUITEM \"Aide\", CmdNone\nEND\n",
                           "\nMainMenu MENU\nBEGIN\n  MENUITEM \"&Aide\", 40012\nEND\n",
                           "\nMainMenu MENU\nBEGIN\n  MENUITEM \"Aide\", 40012\n"}) {
    // The loop shares one error string, so an old message left in it would satisfy the check
    // below.
    error.clear();
    EXPECT_EQ(MenuMarkup(menu, "", error), "") << menu;
    EXPECT_NE(error, "") << menu;
  }
}

TEST(PageDialogs, WritesABoxTextAsUtf8Markup) {
  // The single byte E9 must come out as the two UTF-8 bytes C3 A9. The r after it is no hex digit,
  // so the C++ escape stops there. Newline and tab pass through unchanged.
  EXPECT_EQ(MessageBoxMarkup("dlg-help", "Aide", ">Num\xE9ro\n\t1 < 2 & 3"),
            "<dialog id=\"dlg-help\" class=\"box message\" aria-labelledby=\"dlg-help-caption\">\n"
            "  <div class=\"caption\"><span id=\"dlg-help-caption\">Aide</span><button class=\"close\" "
            "data-action=\"close\" aria-label=\"Fermer\" tabindex=\"-1\">&#x2715;</button></div>\n"
            "  <div class=\"client\">\n    <div class=\"text\">&gt;Num\xC3\xA9ro\n\t1 &lt; 2 &amp; 3</div>\n"
            "    <div class=\"buttons\"><button class=\"default\" data-action=\"ok\">OK</button></div>\n  </div>\n"
            "</dialog>\n");
}
}  // namespace
