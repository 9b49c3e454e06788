// The class and the one main window of the program, and its message loop.
#include <windows.h>

#include "resources/resource.h"
#include "shell/shell.h"
#include "shell/start_up.h"

void RegisterMainClass(HINSTANCE instance) {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = 0;  // no double-click messages, no redraw of the whole window on resize
  windowClass.lpfnWndProc = MainWndProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_HIGHLIGHTTEXT + 1));
  windowClass.lpszMenuName = MAKEINTRESOURCEA(MainMenu);
  windowClass.lpszClassName = "std";
  windowClass.hIconSm = LoadIconA(instance, MAKEINTRESOURCEA(AppIcon));
  RegisterClassExA(&windowClass);
}

HWND CreateMainWindow(HINSTANCE instance) {
  mainWindow = CreateWindowExA(0, "std", "Gribouk", WS_OVERLAPPEDWINDOW, 75, 30, 360, 380, nullptr,
                               nullptr, instance, nullptr);
  return mainWindow;
}

bool OpenMainWindow(HINSTANCE instance) {
  RegisterMainClass(instance);
  if (CreateMainWindow(instance) == nullptr) return false;
  // SW_SHOW whatever WinMain was given; the first paint comes through the message loop.
  ShowWindow(mainWindow, SW_SHOW);
  windowDC = GetDC(mainWindow);
  SetTimer(mainWindow, SoundLibraryTimer, 0, nullptr);
  return true;
}

int RunMessageLoop() {
  MSG message;
  int result;
  while ((result = GetMessageA(&message, mainWindow, 0, 0)) == 1) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return result;
}
