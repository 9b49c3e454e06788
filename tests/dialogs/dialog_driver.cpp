#include "tests/dialogs/dialog_driver.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT TickMilliseconds = 20;
constexpr int PatienceTicks = 500;  // a safety net against a hang, not a timing check

std::vector<Step> steps;
size_t nextStep = 0;
int idleTicks = 0;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (++idleTicks > PatienceTicks) {
    if (nextStep < steps.size())
      ADD_FAILURE() << "step " << nextStep << " never happened";
    else
      ADD_FAILURE() << "a dialog or box is still open after the last step";
    nextStep = steps.size();
    idleTicks = 0;
    PostQuitMessage(0);
    return;
  }
  if (nextStep >= steps.size()) return;
  // Taken before it runs: a step that opens a box lets the next ones run inside it.
  size_t current = nextStep++;
  if (steps[current]())
    idleTicks = 0;
  else
    nextStep = current;
}

}  // namespace

void RunWithSteps(const std::function<void()>& open, std::vector<Step> script) {
  steps = std::move(script);
  nextStep = 0;
  idleTicks = 0;
  UINT_PTR timer = SetTimer(nullptr, 0, TickMilliseconds, Tick);
  open();
  KillTimer(nullptr, timer);
  EXPECT_EQ(nextStep, steps.size()) << "steps left when the dialog ended";
  // A quit message from the safety net, or re-posted by a dialog, must not end the next one.
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message != WM_QUIT) DispatchMessageA(&message);
  }
  steps.clear();
}

struct Search {
  const char* caption;
  HWND found;
};

static BOOL CALLBACK MatchCaption(HWND window, LPARAM lParam) {
  Search* search = reinterpret_cast<Search*>(lParam);
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  if (IsWindowVisible(window) && std::string(text) == search->caption) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindShownWindow(const char* caption) {
  Search search{caption, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), MatchCaption, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

Step When(const char* caption, std::function<void(HWND)> act) {
  return [caption, act] {
    HWND window = FindShownWindow(caption);
    if (window == nullptr) return false;
    act(window);
    return true;
  };
}

std::string ItemText(HWND dialog, int id) {
  char text[1024] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

std::wstring WideText(HWND window) {
  wchar_t text[2048] = L"";
  GetWindowTextW(window, text, 2048);
  return text;
}

static BOOL CALLBACK TakeStaticText(HWND child, LPARAM lParam) {
  char className[32] = "";
  GetClassNameA(child, className, sizeof className);
  std::wstring text = WideText(child);
  if (lstrcmpiA(className, "Static") == 0 && !text.empty()) {
    *reinterpret_cast<std::wstring*>(lParam) = text;
    return FALSE;
  }
  return TRUE;
}

std::wstring MessageBoxText(HWND box) {
  std::wstring text;
  EnumChildWindows(box, TakeStaticText, reinterpret_cast<LPARAM>(&text));
  return text;
}

std::wstring FromCp1252(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  int length = MultiByteToWideChar(1252, 0, text.data(), int(text.size()), &wide[0], int(wide.size()));
  wide.resize(length);
  return wide;
}

void Click(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  EXPECT_NE(button, nullptr) << "no control " << id;
  SendMessageA(button, BM_CLICK, 0, 0);
}

void PressKey(HWND dialog, UINT key) {
  HWND target = GetFocus();
  if (target != dialog && !IsChild(dialog, target)) target = dialog;
  PostMessageA(target, WM_KEYDOWN, key, 1);
  PostMessageA(target, WM_KEYUP, key, 0xC0000001);
}

void PressCloseBox(HWND window) { PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

const std::function<void(HWND)> SendCancelWays[3] = {
    [](HWND dialog) { Click(dialog, IDCANCEL); },
    [](HWND dialog) { PressKey(dialog, VK_ESCAPE); },
    [](HWND dialog) { PressCloseBox(dialog); },
};

int mainWindowErases = 0;

static LRESULT CALLBACK TestMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) mainWindowErases++;
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateTestMainWindow() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = TestMainProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "GriboukTestMain";
  RegisterClassA(&windowClass);  // fails harmlessly once registered
  HWND window = CreateWindowExA(0, "GriboukTestMain", "Main window", WS_OVERLAPPEDWINDOW, 0, 0, 300,
                                300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  mainWindowErases = 0;
  return window;
}
