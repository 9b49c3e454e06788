// With each dialog and box open, the board, the menu and a second dialog still work,
// nested inside the open one's modal loop, and the game state stays whole.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "rules/game_state.h"
#include "shell/shell.h"
#include "tests/dialogs/dialog_driver.h"
#include "tests/reliability/reliability_support.h"
#include "tests/shell/shell_fixture.h"

namespace {

struct Case {
  const char* name;
  int menuCommand;            // what opens it; 0: the click that ends the game
  std::vector<Step> reachIt;  // the steps from what opened to the window under test
  const char* caption;        // the window under test
  bool ownedByMainWindow;     // the main window is then disabled, yet handles what is posted to it
  bool secondIsScores;        // the second dialog: high scores, else Options
  std::vector<Step> closeIt;
};

void PrintTo(const Case& current, std::ostream* out) { *out << current.name; }

std::vector<Case> Cases() {
  return {
      {"Options", CmdOptions, {}, OptionsCaption, false, false, {PostTo(OptionsCaption, IDCANCEL)}},
      {"HighScores", CmdHighScores, {}, ScoresCaption, false, true, {PostTo(ScoresCaption, IDOK)}},
      {"Help", CmdHelp, {}, "Aide Gribouk", false, false, {PostTo("Aide Gribouk", IDOK)}},
      {"About", CmdAbout, {}, "A propos de Gribouk", false, false, {PostTo("A propos de Gribouk", IDOK)}},
      {"NameEntry", 0, {}, NameCaption, false, true, {PostTo(NameCaption, IDOK), PostTo(ScoresCaption, IDOK)}},
      {"ModeMessage",
       CmdOptions,
       {WhenShown(OptionsCaption,
             [](HWND dialog) {
               Click(dialog, IdcModeCrazy);
               PostMessageA(dialog, WM_COMMAND, IDOK, 0);
             })},
       BoxCaption,
       true,
       false,
       {PostTo(BoxCaption, IDOK)}},
      {"ResetQuestion",
       CmdHighScores,
       {PostTo(ScoresCaption, IDCANCEL)},
       BoxCaption,
       true,
       true,
       {PostTo(BoxCaption, IDNO), PostTo(ScoresCaption, IDOK)}},
  };
}

class PlayInsideDialogsTest : public MainWindowTest, public testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    MoveAside(window);
    SeedRandom(game, 7);
    game.popSoundIndex = 1;
    NewBoard(game);
  }

  // New game, highlight, destroy, undo, then a second dialog opened and closed over the first.
  std::vector<Step> PlayInside(const Case& current) {
    auto state = std::make_shared<Played>();
    const char* secondCaption = current.secondIsScores ? ScoresCaption : OptionsCaption;
    return {
        [=] {
          state->underTest = ShownDialogs(current.caption);
          if (state->underTest.empty()) return false;
          EXPECT_EQ(IsWindowEnabled(window) != FALSE, !current.ownedByMainWindow);
          PostCommand(window, CmdNewGame);
          return true;
        },
        [=] {
          EXPECT_EQ(game.score, 0);
          EXPECT_TRUE(GameStateIsConsistent());
          int row, column;
          EXPECT_TRUE(FindBlockCell(&row, &column));
          state->cell = CellCentre(row, column);
          PressAt(window, state->cell.x, state->cell.y);
          return true;
        },
        [=] {
          EXPECT_GT(game.selectionValue, 0) << "the click highlighted nothing";
          EXPECT_TRUE(GameStateIsConsistent());
          memcpy(state->board, game.board, sizeof game.board);
          state->score = game.score;
          state->value = game.selectionValue;
          PressAt(window, state->cell.x, state->cell.y);
          return true;
        },
        [=] {
          EXPECT_EQ(game.score, state->score + state->value) << "the second click destroyed nothing";
          EXPECT_TRUE(GameStateIsConsistent());
          PostCommand(window, CmdUndo);
          return true;
        },
        [=] {
          EXPECT_EQ(game.score, state->score);
          EXPECT_EQ(memcmp(state->board, game.board, sizeof game.board), 0) << "undo did not restore the board";
          EXPECT_TRUE(GameStateIsConsistent());
          state->before = ShownDialogs(secondCaption);
          PostCommand(window, current.secondIsScores ? CmdHighScores : CmdOptions);
          return true;
        },
        [=] {
          HWND second = NewDialog(secondCaption, state->before);
          if (second == nullptr) return false;
          PostMessageA(second, WM_COMMAND, current.secondIsScores ? IDOK : IDCANCEL, 0);
          return true;
        },
        [=] {
          if (NewDialog(secondCaption, state->before) != nullptr) return false;
          EXPECT_EQ(ShownDialogs(current.caption), state->underTest) << "the first window did not stay";
          EXPECT_TRUE(GameStateIsConsistent());
          return true;
        },
    };
  }

  struct Played {
    std::vector<HWND> underTest;
    POINT cell;
    Board board;
    int score = 0, value = 0;
    std::vector<HWND> before;
  };
};

TEST_P(PlayInsideDialogsTest, BoardMenuAndASecondDialogWork) {
  const Case& current = GetParam();
  if (current.menuCommand == 0) DealLastPair(window);
  std::vector<Step> steps = current.reachIt;
  for (Step& step : PlayInside(current)) steps.push_back(step);
  for (const Step& step : current.closeIt) steps.push_back(step);
  RunWithSteps(
      [&] {
        if (current.menuCommand != 0) {
          SendMessageA(window, WM_COMMAND, current.menuCommand, 0);
        } else {
          POINT pair = CellCentre(0, 0);
          PressAt(window, pair.x, pair.y);
          DrainMessages();  // the click ends the game: the dialogs run inside it
        }
      },
      steps);
  EXPECT_TRUE(IsWindowEnabled(window));
  EXPECT_TRUE(GameStateIsConsistent());
}

INSTANTIATE_TEST_SUITE_P(EachDialogAndBox, PlayInsideDialogsTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
