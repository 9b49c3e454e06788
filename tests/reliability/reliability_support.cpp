#include "tests/reliability/reliability_support.h"

#include <psapi.h>

#include <algorithm>
#include <cstring>

#include "rules/game_state.h"
#include "shell/shell.h"

const char OptionsCaption[] = "Options de Gribouk";
const char ScoresCaption[] = "Meilleurs Scores de Gribouk";
const char NameCaption[] = "vous faites partie des 5 meilleurs scores";
const char BoxCaption[] = "Gribouk";

// Wine leaves GetGuiResources unimplemented and returns 0. There the live handles are
// counted over the 16-bit handle space instead: a handle without its generation bits
// names whatever object lives in that slot.
static int CountLiveHandles(bool (*live)(ULONG_PTR handle)) {
  int count = 0;
  for (ULONG_PTR handle = 1; handle < 0x10000; handle++)
    if (live(handle)) count++;
  return count;
}

int GdiObjectCount() {
  DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (count != 0) return static_cast<int>(count);
  return CountLiveHandles([](ULONG_PTR handle) { return GetObjectType(reinterpret_cast<HGDIOBJ>(handle)) != 0; });
}

// There the windows of Wine's own helper threads and processes are left out.
int UserObjectCount() {
  DWORD count = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  if (count != 0) return static_cast<int>(count);
  return CountLiveHandles([](ULONG_PTR handle) {
    HWND window = reinterpret_cast<HWND>(handle);
    if (IsWindow(window)) return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
    return IsMenu(reinterpret_cast<HMENU>(handle)) != FALSE;
  });
}

size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PagefileUsage;
}

static bool OnBoard(int r, int c) { return r >= 0 && r < BoardSize && c >= 0 && c < BoardSize; }

// The highlighted cells reachable from (r, c) through highlighted neighbours, each marked once.
static int CountConnectedMarks(int r, int c, bool seen[BoardSize][BoardSize]) {
  if (!OnBoard(r, c) || seen[r][c] || game.selectionMask[r][c] == 0) return 0;
  seen[r][c] = true;
  return 1 + CountConnectedMarks(r + 1, c, seen) + CountConnectedMarks(r - 1, c, seen) +
         CountConnectedMarks(r, c + 1, seen) + CountConnectedMarks(r, c - 1, seen);
}

testing::AssertionResult GameStateIsConsistent() {
  int highlighted = 0, firstRow = -1, firstColumn = -1, colour = 0;
  for (int r = 0; r < BoardSize; r++) {
    for (int c = 0; c < BoardSize; c++) {
      int cell = game.board[r][c], mask = game.selectionMask[r][c], shown = game.shownBoard[r][c];
      auto failure = [&] { return testing::AssertionFailure() << "at (" << r << ", " << c << "): board " << cell
                                                              << ", mask " << mask << ", shown " << shown << ": "; };
      if (cell < 0 || cell > 4) return failure() << "no such colour";
      if (r + 1 < BoardSize && cell != 0 && game.board[r + 1][c] == 0) return failure() << "a cell over an empty one";
      if (mask == 0) {
        if (shown != cell) return failure() << "shown apart from the highlight differs from the board";
        continue;
      }
      if (cell == 0 || mask != cell || shown != cell * 10) return failure() << "highlighted cell out of step";
      if (colour != 0 && mask != colour) return failure() << "a highlight of two colours";
      colour = mask;
      if (highlighted++ == 0) {
        firstRow = r;
        firstColumn = c;
      }
    }
  }
  if (highlighted == 1) return testing::AssertionFailure() << "a highlight of one cell";
  bool seen[BoardSize][BoardSize] = {};
  if (highlighted > 0 && CountConnectedMarks(firstRow, firstColumn, seen) != highlighted)
    return testing::AssertionFailure() << "a highlight in pieces";
  if (game.selectionValue != highlighted * (highlighted - 1))
    return testing::AssertionFailure() << "selection value " << game.selectionValue << " for " << highlighted << " cells";
  for (int i = 0; i < BoardSize; i++)
    if (game.nextRow[i] < 0 || game.nextRow[i] > 4 || (game.mode == Normal && game.nextRow[i] != 0))
      return testing::AssertionFailure() << "next row " << i << " holds " << game.nextRow[i];
  if (game.score < 0 || game.undoScore < 0 || (game.popSoundIndex != 1 && game.popSoundIndex != 2))
    return testing::AssertionFailure() << "score " << game.score << ", undo score " << game.undoScore
                                       << ", pop sound " << game.popSoundIndex;
  return testing::AssertionSuccess();
}

void PressAt(HWND window, int x, int y) {
  POINT point = {x, y};
  ClientToScreen(window, &point);
  SetCursorPos(point.x, point.y);
  PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
}

void PostCommand(HWND window, int id) { PostMessageA(window, WM_COMMAND, id, 0); }

void DrainMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

POINT CellCentre(int row, int column) { return POINT{15 + 20 * column, 65 + 20 * row}; }

bool FindBlockCell(int* row, int* column) {
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++) {
      int cell = game.board[r][c];
      if (cell == 0) continue;
      if ((OnBoard(r + 1, c) && game.board[r + 1][c] == cell) || (OnBoard(r, c + 1) && game.board[r][c + 1] == cell)) {
        *row = r;
        *column = c;
        return true;
      }
    }
  return false;
}

void DealLastPair(HWND window) {
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++) game.board[r][c] = 2 + (r + c) % 2;
  game.board[0][0] = game.board[0][1] = 1;
  memcpy(game.shownBoard, game.board, sizeof game.board);
  POINT pair = CellCentre(0, 0);
  PressAt(window, pair.x, pair.y);
  DrainMessages();
  ASSERT_EQ(game.selectionValue, 2);
}

struct DialogSearch {
  const char* caption;
  std::vector<HWND> found;
};

static BOOL CALLBACK CollectDialog(HWND window, LPARAM lParam) {
  DialogSearch* search = reinterpret_cast<DialogSearch*>(lParam);
  char className[16] = "", text[128] = "";
  GetClassNameA(window, className, sizeof className);
  GetWindowTextA(window, text, sizeof text);
  if (IsWindowVisible(window) && strcmp(className, "#32770") == 0 && strcmp(text, search->caption) == 0)
    search->found.push_back(window);
  return TRUE;
}

std::vector<HWND> ShownDialogs(const char* caption) {
  DialogSearch search{caption, {}};
  EnumThreadWindows(GetCurrentThreadId(), CollectDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND NewDialog(const char* caption, const std::vector<HWND>& before) {
  for (HWND dialog : ShownDialogs(caption))
    if (std::find(before.begin(), before.end(), dialog) == before.end()) return dialog;
  return nullptr;
}

Step WhenShown(const char* caption, std::function<void(HWND)> act) {
  return [caption, act] {
    std::vector<HWND> shown = ShownDialogs(caption);
    if (shown.empty()) return false;
    act(shown.front());
    return true;
  };
}

Step PostTo(const char* caption, int id) {
  return WhenShown(caption, [id](HWND dialog) { PostMessageA(dialog, WM_COMMAND, id, 0); });
}

std::string BuildDataFolder() {
  // The tests lie in tests\reliability\ of the build folder.
  char module[MAX_PATH];
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  std::string path = module;
  for (int i = 0; i < 3; i++) path.erase(path.find_last_of('\\'));
  return path + "\\Data\\";
}
