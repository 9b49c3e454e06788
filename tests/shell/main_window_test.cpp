// The window class, the main window as created, and the two ways its message loop ends.
#include <windows.h>
#include <gtest/gtest.h>

#include "resources/resource.h"
#include "shell/shell.h"
#include "shell/start_up.h"
#include "tests/shell/shell_fixture.h"

using MainWindowClassTest = MainWindowTest;

TEST_F(MainWindowClassTest, ClassStdAsRegistered) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  ASSERT_TRUE(GetClassInfoExA(instance, "std", &windowClass));
  EXPECT_EQ(windowClass.style, 0u);  // in particular no CS_DBLCLKS: a quick second click stays a click
  EXPECT_EQ(windowClass.lpfnWndProc, MainWndProc);
  EXPECT_EQ(windowClass.cbClsExtra, 0);
  EXPECT_EQ(windowClass.cbWndExtra, 0);
  EXPECT_EQ(windowClass.hIcon, LoadIconA(nullptr, IDI_APPLICATION));
  EXPECT_EQ(windowClass.hCursor, LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(windowClass.hbrBackground, reinterpret_cast<HBRUSH>(15));  // COLOR_HIGHLIGHTTEXT
  EXPECT_EQ(windowClass.lpszMenuName, MAKEINTRESOURCEA(MainMenu));
  HICON appIcon = LoadIconA(instance, MAKEINTRESOURCEA(AppIcon));
  ASSERT_NE(appIcon, nullptr);
  EXPECT_EQ(windowClass.hIconSm, appIcon);
}

TEST_F(MainWindowClassTest, MainWindowAsCreated) {
  EXPECT_EQ(window, mainWindow);
  char title[32] = "";
  GetWindowTextA(window, title, sizeof title);
  EXPECT_STREQ(title, "Gribouk");
  char className[32] = "";
  GetClassNameA(window, className, sizeof className);
  EXPECT_STREQ(className, "std");
  LONG style = GetWindowLongA(window, GWL_STYLE);
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(style & (WS_POPUP | WS_CHILD), 0);
  EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, 0);
  EXPECT_EQ(GetParent(window), nullptr);
  RECT outer;
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.left, 75);
  EXPECT_EQ(outer.top, 30);
  EXPECT_EQ(outer.right - outer.left, 360);
  EXPECT_EQ(outer.bottom - outer.top, 380);
  HMENU menu = GetMenu(window);  // from the class
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 3);
  EXPECT_EQ(GetMenuItemID(menu, 1), static_cast<UINT>(CmdUndo));
  EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 0), 0), static_cast<UINT>(CmdNewGame));
}

// Closing posts the quit message and then destroys the window; Quit only destroys it.
// Either way the loop, filtered on the window, stops once the window is gone.
TEST_F(MainWindowClassTest, ClosingAndQuitEndTheLoop) {
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    LRESULT result;
    bool quitPosted;
  } cases[] = {
      {"close", WM_CLOSE, 0, 1, true},
      {"Quit", WM_COMMAND, CmdQuit, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND first = CreateMainWindow(GetModuleHandleA(nullptr));
    EXPECT_EQ(SendMessageA(first, c.message, c.wParam, 0), c.result);
    EXPECT_FALSE(IsWindow(first));

    MSG quit;
    EXPECT_EQ(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0, c.quitPosted);
    HWND second = CreateMainWindow(GetModuleHandleA(nullptr));
    ShowWindow(second, SW_SHOW);
    PostMessageA(second, c.message, c.wParam, 0);
    int result = RunMessageLoop();
    EXPECT_NE(result, 1);
    EXPECT_FALSE(IsWindow(second));
    bool quitSeen = result == 0 || PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    EXPECT_EQ(quitSeen, c.quitPosted);
  }
}
