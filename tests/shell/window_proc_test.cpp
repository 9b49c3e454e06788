// What the window procedure does with clicks and menu commands.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data_folder/data_folder.h"
#include "resources/resource.h"
#include "rules/game_state.h"
#include "shell/shell.h"
#include "storage/settings.h"
#include "tests/shell/shell_fixture.h"

namespace {

int erases = 0;

LRESULT CALLBACK CountErases(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) erases++;
  return MainWndProc(window, message, wParam, lParam);
}

class WindowProcTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    MoveAside(window);
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountErases));
    PaintNow(window);
    ValidateRect(window, nullptr);
    erases = 0;
  }

  // The whole client area waits for a paint.
  void ExpectWholeClientInvalid() {
    RECT update, client;
    ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
    GetClientRect(window, &client);
    EXPECT_TRUE(EqualRect(&update, &client));
  }

  void PlaceCursor(int x, int y) {
    POINT point = {x, y};
    ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
  }
};

TEST_F(WindowProcTest, UnknownCommandDoesNothing) {
  for (int c = 0; c < BoardSize; c++) game.board[0][c] = 1 + c % 4;
  game.score = 12;
  GameState before = game;
  WPARAM unknown[] = {0, 1, 40004, MAKEWPARAM(40006, 1), 40016, 65535};
  for (WPARAM wParam : unknown) {
    SCOPED_TRACE(wParam);
    EXPECT_EQ(SendMessageA(window, WM_COMMAND, wParam, 0), 0);
    EXPECT_EQ(memcmp(&game, &before, sizeof game), 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    EXPECT_EQ(drawBackground, 1);
    MSG quit;
    EXPECT_FALSE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  }
  EXPECT_EQ(erases, 0);
}

// The position is the cursor's when the press is handled; the message's own is ignored.
TEST_F(WindowProcTest, ClickOnOrOffTheBoardAsksForAPaintWithoutBackground) {
  struct Case {
    const char* name;
    POINT cursor;
    POINT inMessage;
    bool selects;
  } cases[] = {
      {"cell (2, 3)", {75, 105}, {300, 10}, true},
      {"bottom-right cell", {244, 293}, {300, 10}, true},
      {"top rows of row 0", {100, 57}, {100, 100}, false},
      {"last pixel row", {100, 294}, {100, 100}, false},
      {"right of the board", {245, 100}, {100, 100}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int r = 0; r < BoardSize; r++)
      for (int col = 0; col < BoardSize; col++) game.board[r][col] = game.shownBoard[r][col] = 2;
    memset(game.selectionMask, 0, sizeof game.selectionMask);
    game.selectionValue = 0;
    if (!c.selects) {  // an earlier highlight, for the click to clear
      game.shownBoard[0][0] = 20;
      game.selectionMask[0][0] = 2;
      game.selectionValue = 2;
    }
    drawBackground = 1;
    ValidateRect(window, nullptr);
    PlaceCursor(c.cursor.x, c.cursor.y);

    EXPECT_EQ(SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.inMessage.x, c.inMessage.y)), 0);
    EXPECT_EQ(drawBackground, 0);
    ExpectWholeClientInvalid();
    EXPECT_EQ(erases, 0);
    if (c.selects) {
      EXPECT_EQ(game.lastRow, (c.cursor.y - 55) / 20);
      EXPECT_EQ(game.lastColumn, (c.cursor.x - 5) / 20);
      EXPECT_EQ(game.selectionValue, 144 * 143);
    } else {
      EXPECT_EQ(game.selectionValue, 0);
      EXPECT_EQ(game.shownBoard[0][0], 2);
    }
  }
}

// The paint a click causes leaves the background picture out; the one after draws it again.
TEST_F(WindowProcTest, PaintAfterAClickOnlyLeavesTheBackgroundOut) {
  WriteBitmapFile(DataPath("fond.bmp"), 8, 8, RGB(250, 140, 0));
  game.board[11][0] = game.shownBoard[11][0] = 1;  // the rest empty
  PlaceCursor(15, 285);
  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  UpdateWindow(window);
  ClientPixels afterClick = CaptureClient(window);
  EXPECT_EQ(afterClick.At(300, 10), BackgroundColour);
  EXPECT_EQ(afterClick.At(15, 285), TileColour(1));  // no pair: nothing highlighted
  EXPECT_EQ(drawBackground, 1);

  PaintNow(window);
  EXPECT_EQ(CaptureClient(window).At(300, 10), RGB(250, 140, 0));
}

TEST_F(WindowProcTest, NewGameDealsAndRepaintsWithTheBackground) {
  game.score = 40;
  game.selectionValue = 6;
  settings.pendingMode = CrazyShift;
  settings.tileSet = Balls;
  snprintf(tileDir, sizeof tileDir, "%s", "stale");
  // A menu item sends notification code 0, an accelerator 1: the code is not looked at.
  EXPECT_EQ(SendMessageA(window, WM_COMMAND, MAKEWPARAM(CmdNewGame, 1), 0), 0);
  EXPECT_EQ(game.score, 0);
  EXPECT_EQ(game.selectionValue, 0);
  EXPECT_EQ(game.mode, CrazyShift);
  EXPECT_EQ(std::string(tileDir), std::string(dataDir) + "\\boules\\");
  EXPECT_NE(game.board[0][0], 0);
  ExpectWholeClientInvalid();
  EXPECT_EQ(erases, 0);
  EXPECT_EQ(drawBackground, 1);

  WriteBitmapFile(DataPath("fond.bmp"), 8, 8, RGB(250, 140, 0));
  UpdateWindow(window);
  EXPECT_EQ(CaptureClient(window).At(300, 10), RGB(250, 140, 0));
}

TEST_F(WindowProcTest, UndoRestoresAndRepaintsAfterAnErase) {
  for (int c = 0; c < BoardSize; c++) game.undoBoard[11][c] = 3;
  game.undoScore = 20;
  game.score = 32;
  EXPECT_EQ(SendMessageA(window, WM_COMMAND, CmdUndo, 0), 0);
  EXPECT_EQ(game.board[11][5], 3);
  EXPECT_EQ(game.score, 20);
  EXPECT_EQ(erases, 1);  // at once, before the paint
  ExpectWholeClientInvalid();
  EXPECT_EQ(drawBackground, 1);
}

// The other four commands open their window without an owner, so that the game stays playable.
TEST_F(WindowProcTest, DialogAndBoxCommandsOpenTheirWindowWithoutOwner) {
  struct Case {
    int command;
    const char* caption;
    int closingId;
  } cases[] = {
      {CmdOptions, "Options de Gribouk", IDCANCEL},
      {CmdHighScores, "Meilleurs Scores de Gribouk", IDOK},
      {CmdHelp, "Aide Gribouk", IDOK},
      {CmdAbout, "A propos de Gribouk", IDOK},
  };
  static const Case* current;
  static HWND opened;
  static bool ownerless, gameEnabled;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    current = &c;
    opened = nullptr;
    // A thread timer is dispatched by whichever modal loop runs when it fires.
    UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
      HWND shown = nullptr;
      EnumThreadWindows(
          GetCurrentThreadId(),
          [](HWND candidate, LPARAM found) {
            char text[64] = "";
            GetWindowTextA(candidate, text, sizeof text);
            if (IsWindowVisible(candidate) && strcmp(text, current->caption) == 0) {
              *reinterpret_cast<HWND*>(found) = candidate;
              return FALSE;
            }
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&shown));
      if (shown == nullptr || shown == opened) return;
      opened = shown;
      ownerless = GetWindow(shown, GW_OWNER) == nullptr;
      gameEnabled = IsWindowEnabled(mainWindow) != 0;
      PostMessageA(shown, WM_COMMAND, current->closingId, 0);
    });
    EXPECT_EQ(SendMessageA(window, WM_COMMAND, c.command, 0), 0);
    KillTimer(nullptr, timer);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(ownerless);
    EXPECT_TRUE(gameEnabled);
    EXPECT_FALSE(IsWindow(opened));
  }
}

}  // namespace
