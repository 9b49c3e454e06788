// A small helper for the end-to-end tests: it looks at the windows of one running
// game from outside, as the test script cannot, and draws reference texts.
//
//   probe TOKEN find MS CLASS CAPTION     wait for the window; print its handle, its
//                                         window rectangle and its client rectangle on screen,
//                                         and its process id
//   probe TOKEN gone MS CLASS CAPTION     wait until no such window is shown
//   probe TOKEN texts CLASS CAPTION ID... the text of each control, one line each, in hex
//   probe TOKEN item CLASS CAPTION ID     the control's rectangle on screen
//   probe TOKEN checked CLASS CAPTION ID... the check state of each button
//   probe TOKEN command CLASS CAPTION ID  post that WM_COMMAND to the window, waiting a few
//                                         seconds for it to be shown
//   probe TOKEN focus CLASS CAPTION       the id of its control that has the keyboard focus
//   probe TOKEN move CLASS CAPTION X Y    move the window's top-left corner to X, Y on screen
//   probe - pid                           print the probe's own process id, a process
//                                         that has ended once the probe has
//   probe - text X Y HEX...               show the texts in the score panel's font at X, Y
//                                         on screen, print each one's size, stay until stdin closes
//
// TOKEN is a piece of the game's executable path: only windows of that process count,
// so windows of other programs under the same Wine server are never taken for the game's.
// CLASS "*" stands for any window class.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Search {
  const char* token;
  const char* caption;
  const char* className;  // null: any class
  HWND found;
};

bool OwnedByGame(HWND window, const char* token) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return false;
  // Games run from folders of any name and of any length.
  static wchar_t widePath[32768];
  DWORD size = sizeof widePath / sizeof widePath[0];
  BOOL ok = QueryFullProcessImageNameW(process, 0, widePath, &size);
  CloseHandle(process);
  static char path[3 * 32768];
  if (!ok || !WideCharToMultiByte(CP_UTF8, 0, widePath, -1, path, sizeof path, nullptr, nullptr))
    return false;
  CharLowerA(path);
  std::string wanted = token;
  CharLowerA(&wanted[0]);
  return std::strstr(path, wanted.c_str()) != nullptr;
}

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
  Search* search = reinterpret_cast<Search*>(param);
  if (!IsWindowVisible(window)) return TRUE;
  char text[512] = "";
  GetWindowTextA(window, text, sizeof text);
  if (std::strcmp(text, search->caption) != 0) return TRUE;
  if (search->className) {
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, search->className) != 0) return TRUE;
  }
  if (!OwnedByGame(window, search->token)) return TRUE;
  search->found = window;
  return FALSE;
}

HWND FindGameWindow(const char* token, const char* caption, const char* className) {
  Search search = {token, caption, className, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForWindow(const char* token, const char* caption, const char* className, bool shown, DWORD ms) {
  DWORD start = GetTickCount();
  for (;;) {
    HWND window = FindGameWindow(token, caption, className);
    if ((window != nullptr) == shown) return window;
    if (GetTickCount() - start > ms) return shown ? nullptr : window;
    Sleep(50);
  }
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char pair[3];
  for (unsigned char byte : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    out += pair;
  }
  return out;
}

std::string FromHex(const char* hex) {
  std::string out;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
    char pair[3] = {hex[i], hex[i + 1], 0};
    out += static_cast<char>(std::strtol(pair, nullptr, 16));
  }
  return out;
}

std::string ControlText(HWND control) {
  // WM_GETTEXT crosses into the game's process; a timeout keeps a busy game from hanging us.
  char text[4096] = "";
  DWORD_PTR copied = 0;
  SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 5000, &copied);
  return std::string(text, copied);
}

// The score panel's font, as the game creates it for every paint.
HFONT PanelFont() {
  return CreateFontA(24, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Impact");
}

const int textRowHeight = 40;
std::vector<std::string> sampleTexts;

LRESULT CALLBACK SampleWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  HFONT font = PanelFont();
  HGDIOBJ previous = SelectObject(dc, font);
  for (size_t i = 0; i < sampleTexts.size(); ++i)
    TextOutA(dc, 0, static_cast<int>(i) * textRowHeight, sampleTexts[i].data(),
             static_cast<int>(sampleTexts[i].size()));
  SelectObject(dc, previous);
  DeleteObject(font);
  EndPaint(window, &paint);
  return 0;
}

DWORD WINAPI WaitForStdinEnd(LPVOID thread) {
  char buffer[64];
  DWORD got;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got) {
  }
  PostThreadMessageA(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(thread)), WM_QUIT, 0, 0);
  return 0;
}

int ShowSampleTexts(int x, int y, char** hexTexts, int count) {
  for (int i = 0; i < count; ++i) sampleTexts.push_back(FromHex(hexTexts[i]));

  HDC screen = GetDC(nullptr);
  HFONT font = PanelFont();
  HGDIOBJ previous = SelectObject(screen, font);
  int width = 1;
  for (const std::string& text : sampleTexts) {
    SIZE size;
    GetTextExtentPoint32A(screen, text.data(), static_cast<int>(text.size()), &size);
    std::printf("%ld %ld\n", size.cx, size.cy);
    if (size.cx > width) width = size.cx;
  }
  SelectObject(screen, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);

  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = SampleWndProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  windowClass.lpszClassName = "GriboukProbeText";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(WS_EX_TOPMOST, "GriboukProbeText", "probe", WS_POPUP | WS_VISIBLE, x, y,
                                width + 10, count * textRowHeight, nullptr, nullptr,
                                windowClass.hInstance, nullptr);
  UpdateWindow(window);
  std::printf("ready\n");
  std::fflush(stdout);

  DWORD self = GetCurrentThreadId();
  CreateThread(nullptr, 0, WaitForStdinEnd, reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(self)), 0, nullptr);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}

void PrintRect(const RECT& rect) {
  std::printf(" %ld %ld %ld %ld", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* token = argv[1];
  const char* command = argv[2];
  char** rest = argv + 3;
  int restCount = argc - 3;

  if (std::strcmp(command, "pid") == 0) {
    std::printf("%lu\n", GetCurrentProcessId());
    return 0;
  }
  if (std::strcmp(command, "text") == 0 && restCount >= 3)
    return ShowSampleTexts(std::atoi(rest[0]), std::atoi(rest[1]), rest + 2, restCount - 2);

  bool waits = std::strcmp(command, "find") == 0 || std::strcmp(command, "gone") == 0;
  DWORD waitMs = 0;
  if (waits) {
    if (restCount < 1) return 2;
    waitMs = std::strtoul(rest[0], nullptr, 10);
    ++rest;
    --restCount;
  }
  if (restCount < 2) return 2;
  const char* className = std::strcmp(rest[0], "*") == 0 ? nullptr : rest[0];
  const char* caption = rest[1];
  char** ids = rest + 2;
  int idCount = restCount - 2;

  if (waits) {
    bool shown = command[0] == 'f';
    HWND window = WaitForWindow(token, caption, className, shown, waitMs);
    if (!shown) return window ? 1 : 0;
    if (!window) return 1;
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    std::printf("%llu", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    PrintRect(outer);
    PrintRect(client);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    std::printf(" %lu\n", processId);
    return 0;
  }

  // A command may follow the window's appearance closely, on a busy machine too.
  bool posts = std::strcmp(command, "command") == 0;
  HWND window = posts ? WaitForWindow(token, caption, className, true, 5000)
                      : FindGameWindow(token, caption, className);
  if (window && std::strcmp(command, "focus") == 0) {
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) || !IsChild(window, thread.hwndFocus))
      return 1;
    std::printf("%d\n", GetDlgCtrlID(thread.hwndFocus));
    return 0;
  }
  if (!window || idCount < 1) {
    std::fprintf(stderr, "probe: no shown window \"%s\" of class %s\n", caption, rest[0]);
    return 1;
  }

  if (posts) {
    if (PostMessageA(window, WM_COMMAND, static_cast<WPARAM>(std::atoi(ids[0])), 0)) return 0;
    std::fprintf(stderr, "probe: PostMessage failed, error %lu\n", GetLastError());
    return 1;
  }
  if (std::strcmp(command, "move") == 0)
    return idCount == 2 && SetWindowPos(window, nullptr, std::atoi(ids[0]), std::atoi(ids[1]), 0, 0,
                                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)
               ? 0
               : 1;

  for (int i = 0; i < idCount; ++i) {
    HWND control = GetDlgItem(window, std::atoi(ids[i]));
    if (!control) return 1;
    if (std::strcmp(command, "texts") == 0) {
      std::printf("%s\n", Hex(ControlText(control)).c_str());
    } else if (std::strcmp(command, "checked") == 0) {
      DWORD_PTR state = 0;
      SendMessageTimeoutA(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
      std::printf("%d\n", static_cast<int>(state));
    } else if (std::strcmp(command, "item") == 0) {
      RECT rect;
      GetWindowRect(control, &rect);
      PrintRect(rect);
      std::printf("\n");
    } else {
      return 2;
    }
  }
  return 0;
}
