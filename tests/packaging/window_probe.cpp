// Drives a running game from outside, in a Wine prefix of its own, where its windows
// are the only ones:
//   window_probe wait MS CLASS CAPTION        wait until such a window is shown
//   window_probe gone MS CLASS CAPTION        wait until none is left
//   window_probe command CLASS CAPTION ID     post that WM_COMMAND to the shown window
// Exits 0 on success, 1 when the window did not come (or go) in time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static HWND ShownWindow(const char* className, const char* caption) {
  HWND window = FindWindowA(className, caption);
  return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

static bool WaitFor(bool shown, DWORD ms, const char* className, const char* caption) {
  DWORD start = GetTickCount();
  while ((ShownWindow(className, caption) != nullptr) != shown) {
    if (GetTickCount() - start > ms) return false;
    Sleep(50);
  }
  return true;
}

int main(int argc, char** argv) {
  if (argc == 5 && (strcmp(argv[1], "wait") == 0 || strcmp(argv[1], "gone") == 0)) {
    bool shown = strcmp(argv[1], "wait") == 0;
    return WaitFor(shown, strtoul(argv[2], nullptr, 10), argv[3], argv[4]) ? 0 : 1;
  }
  if (argc == 5 && strcmp(argv[1], "command") == 0) {
    HWND window = ShownWindow(argv[2], argv[3]);
    if (window == nullptr) return 1;
    return PostMessageA(window, WM_COMMAND, strtoul(argv[4], nullptr, 10), 0) ? 0 : 1;
  }
  fprintf(stderr, "usage: window_probe wait|gone MS CLASS CAPTION | command CLASS CAPTION ID\n");
  return 2;
}
