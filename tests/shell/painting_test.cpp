// What a paint puts on the screen, read back from the window's pixels.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "data_folder/data_folder.h"
#include "rules/game_state.h"
#include "shell/shell.h"
#include "storage/high_scores.h"
#include "tests/shell/shell_fixture.h"

namespace {

const int TileValues[] = {0, 1, 2, 3, 4, 10, 20, 30, 40};

// Every value next to a different one, across and down.
void DealEveryValue() {
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++) game.shownBoard[r][c] = TileValues[(r * BoardSize + c) % 9];
  for (int i = 0; i < BoardSize; i++) game.nextRow[i] = i % 5;
}

// The four corner pixels of a 20 by 20 square.
void ExpectSquare(const ClientPixels& shot, int left, int top, COLORREF colour) {
  for (int dy : {0, 19})
    for (int dx : {0, 19})
      ASSERT_EQ(shot.At(left + dx, top + dy), colour) << "at " << left + dx << ", " << top + dy;
}

void ExpectBoardAndNextRow(const ClientPixels& shot) {
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++) {
      SCOPED_TRACE(testing::Message() << "cell " << r << ", " << c);
      ExpectSquare(shot, 5 + 20 * c, 55 + 20 * r, TileColour(game.shownBoard[r][c]));
    }
  for (int i = 0; i < BoardSize; i++) {
    SCOPED_TRACE(testing::Message() << "next row " << i);
    ExpectSquare(shot, 5 + 20 * i, 302, TileColour(game.nextRow[i]));
  }
}

// The text as the panel font draws it on its own, black on white, compared with the window
// at its place; the pixel after its box must be what lay there before.
void ExpectPanelText(const ClientPixels& shot, int x, int y, const char* text, COLORREF under) {
  SCOPED_TRACE(testing::Message() << "text \"" << text << "\" at " << x << ", " << y);
  HDC memoryDC = CreateCompatibleDC(windowDC);
  HFONT font = CreateFontA(24, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           "Impact");
  HGDIOBJ previousFont = SelectObject(memoryDC, font);
  int length = static_cast<int>(strlen(text));
  SIZE box;
  GetTextExtentPoint32A(memoryDC, text, length, &box);
  HBITMAP bitmap = CreateCompatibleBitmap(windowDC, box.cx, box.cy);
  HGDIOBJ previousBitmap = SelectObject(memoryDC, bitmap);
  TextOutA(memoryDC, 0, 0, text, length);
  GdiFlush();
  int differing = 0;
  bool anyDark = false;
  for (int dy = 0; dy < box.cy && y + dy < shot.height; dy++)
    for (int dx = 0; dx < box.cx && x + dx < shot.width; dx++) {
      COLORREF expected = GetPixel(memoryDC, dx, dy);
      if (expected == RGB(0, 0, 0)) anyDark = true;
      if (shot.At(x + dx, y + dy) != expected) differing++;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(anyDark, strspn(text, " ") != strlen(text));
  if (x + box.cx < shot.width) {
    EXPECT_EQ(shot.At(x + box.cx, y + box.cy / 2), under);
  }
  SelectObject(memoryDC, previousBitmap);
  SelectObject(memoryDC, previousFont);
  DeleteObject(bitmap);
  DeleteObject(font);
  DeleteDC(memoryDC);
}

// Nested folders more than 300 characters long, from a backslash on.
std::string DeepFolders() {
  std::string deep;
  while (deep.size() < 300) deep += "\\" + std::string(60, 'd');
  return deep;
}

// A paint over a client area filled with one colour, and what it shows.
ClientPixels PaintOver(HWND window, COLORREF before) {
  RECT client;
  GetClientRect(window, &client);
  HBRUSH brush = CreateSolidBrush(before);
  FillRect(windowDC, &client, brush);
  DeleteObject(brush);
  PaintNow(window);
  return CaptureClient(window);
}

class PaintingTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    MoveAside(window);
    DealEveryValue();
  }
};

TEST_F(PaintingTest, EveryCellFromItsOwnPictureOverTheBackground) {
  PaintNow(window);
  ClientPixels shot = CaptureClient(window);
  ExpectBoardAndNextRow(shot);
  for (POINT p : {POINT{0, 0}, POINT{300, 10}, POINT{4, 100}, POINT{100, 297}, POINT{250, 60}})
    EXPECT_EQ(shot.At(p.x, p.y), BackgroundColour) << p.x << ", " << p.y;
  EXPECT_EQ(drawBackground, 1);
}

// The paint validates what it was asked for, or the window would be painted again and again.
TEST_F(PaintingTest, APaintLeavesNothingToPaint) {
  for (bool erase : {false, true}) {
    InvalidateRect(window, nullptr, erase);
    UpdateWindow(window);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << "erase " << erase;
  }
}

TEST_F(PaintingTest, PanelTextsOfEitherMode) {
  struct Case {
    GameMode mode;
    int selectionValue;
    const char* selectionText;
    const char* modeText;
    const char* secondWord;
    const char* bestScore;
  } cases[] = {
      {Normal, 0, "    -           ", "Normal", " ", "1234"},
      {CrazyShift, 5, "+5        ", "D\xE9" "calage", "fou", "987"},
      {Normal, 20592, "+20592        ", "Normal", " ", "1234"},
  };
  normalScores.entries[0].score = 1234;
  normalScores.entries[1].score = 1000;
  crazyScores.entries[0].score = 987;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modeText);
    game.mode = c.mode;
    game.score = 4711;
    game.selectionValue = c.selectionValue;
    PaintNow(window);
    ClientPixels shot = CaptureClient(window);
    ExpectPanelText(shot, 255, 83, "4711           ", BackgroundColour);
    ExpectPanelText(shot, 255, 128, c.selectionText, BackgroundColour);
    ExpectPanelText(shot, 255, 175, c.modeText, BackgroundColour);
    ExpectPanelText(shot, 265, 200, c.secondWord, BackgroundColour);
    ExpectPanelText(shot, 265, 275, c.bestScore, BackgroundColour);
  }
}

// Each paint reads the files again: what changed on disk shows at once.
TEST_F(PaintingTest, PictureReplacedOnDiskShowsAtTheNextPaint) {
  PaintNow(window);
  COLORREF newRed = RGB(120, 0, 60);
  COLORREF newBackground = RGB(250, 140, 0);
  WriteBitmapFile(TilePath(1), 3, 3, newRed);
  WriteBitmapFile(DataPath("fond.bmp"), 9, 9, newBackground);
  PaintNow(window);
  ClientPixels shot = CaptureClient(window);
  EXPECT_EQ(shot.At(300, 10), newBackground);
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++)
      if (game.shownBoard[r][c] == 1) ExpectSquare(shot, 5 + 20 * c, 55 + 20 * r, newRed);
  ExpectSquare(shot, 5 + 20 * 1, 302, newRed);
  ExpectSquare(shot, 5, 55, TileColour(0));
}

FILETIME LastWriteTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA attributes = {};
  GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &attributes);
  return attributes.ftLastWriteTime;
}

void SetLastWriteTime(const std::string& path, FILETIME time) {
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  SetFileTime(file, nullptr, nullptr, &time);
  CloseHandle(file);
}

// A picture kept from one paint is not shown once its file changed, even when neither its
// size nor its last-write time tells: copies keep the times of their source.
TEST_F(PaintingTest, PictureChangedRightAfterAPaintShowsSoAtTheNextPaint) {
  COLORREF newRed = RGB(120, 0, 60);
  COLORREF before = RGB(90, 0, 90);
  struct Case {
    const char* name;
    void (*change)(const std::string& path, COLORREF colour);
    bool drawn;  // else what lay under the cell stays
  } cases[] = {
      {"rewritten, the same size",
       [](const std::string& path, COLORREF colour) { WriteBitmapFile(path, 20, 20, colour); }, true},
      {"rewritten, the same size and last-write time",
       [](const std::string& path, COLORREF colour) {
         FILETIME written = LastWriteTime(path);
         WriteBitmapFile(path, 20, 20, colour);
         SetLastWriteTime(path, written);
       },
       true},
      {"replaced by a file of the same size and last-write time",
       [](const std::string& path, COLORREF colour) {
         WriteBitmapFile(path + ".new", 20, 20, colour);
         SetLastWriteTime(path + ".new", LastWriteTime(path));
         MoveFileExA((path + ".new").c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
       },
       true},
      {"removed", [](const std::string& path, COLORREF) { DeleteFileA(path.c_str()); }, false},
      {"emptied", [](const std::string& path, COLORREF) { WriteWholeFile(path, ""); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBitmapFile(TilePath(1), 20, 20, TileColour(1));
    drawBackground = 0;
    PaintNow(window);
    ExpectSquare(CaptureClient(window), 5 + 20 * 1, 55, TileColour(1));

    c.change(TilePath(1), newRed);
    RECT cell = {25, 55, 45, 75};
    HBRUSH brush = CreateSolidBrush(before);
    FillRect(windowDC, &cell, brush);
    DeleteObject(brush);
    drawBackground = 0;
    PaintNow(window);
    ExpectSquare(CaptureClient(window), 5 + 20 * 1, 55, c.drawn ? newRed : before);
  }
}

// Whichever way a picture is read, a cell shows what LoadImageA and DrawStateA make of its file.
TEST_F(PaintingTest, CellShowsWhatLoadImageAndDrawStateMakeOfItsFile) {
  struct Case {
    const char* name;
    int width, height;
    bool topRowFirst;
    size_t cutTo;  // 0: the whole file
  } cases[] = {
      {"20 by 20, bottom row first", 20, 20, false, 0},
      {"7 by 9, scaled", 7, 9, false, 0},
      {"40 by 40, scaled", 40, 40, false, 0},
      {"top row first", 20, 20, true, 0},
      {"pixels cut short", 20, 20, false, 54 + 600},
      {"header only", 20, 20, false, 54},
      {"header cut short", 20, 20, false, 30},
  };
  COLORREF before = RGB(90, 0, 90);
  game.shownBoard[0][0] = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WritePatternBitmapFile(TilePath(1), c.width, c.height, c.topRowFirst);
    if (c.cutTo != 0) WriteWholeFile(TilePath(1), ReadWholeFile(TilePath(1)).substr(0, c.cutTo));

    HDC referenceDC = CreateCompatibleDC(windowDC);
    HBITMAP reference = CreateCompatibleBitmap(windowDC, 20, 20);
    HGDIOBJ previous = SelectObject(referenceDC, reference);
    RECT square = {0, 0, 20, 20};
    HBRUSH brush = CreateSolidBrush(before);
    FillRect(referenceDC, &square, brush);
    HANDLE picture = LoadImageA(nullptr, TilePath(1).c_str(), IMAGE_BITMAP, 20, 20, LR_LOADFROMFILE);
    DrawStateA(referenceDC, nullptr, nullptr, reinterpret_cast<LPARAM>(picture), 0, 0, 0, 20, 20,
               DST_BITMAP);
    DeleteObject(picture);
    GdiFlush();

    RECT cell = {5, 55, 25, 75};
    FillRect(windowDC, &cell, brush);
    DeleteObject(brush);
    drawBackground = 0;
    PaintNow(window);
    ClientPixels shot = CaptureClient(window);
    int differing = 0;
    for (int y = 0; y < 20; y++)
      for (int x = 0; x < 20; x++)
        if (shot.At(5 + x, 55 + y) != GetPixel(referenceDC, x, y)) differing++;
    EXPECT_EQ(differing, 0);
    SelectObject(referenceDC, previous);
    DeleteObject(reference);
    DeleteDC(referenceDC);
  }
}

// A missing picture is not drawn and leaves what was there; the texts come all the same.
TEST_F(PaintingTest, WithoutPicturesTheTextsStillCome) {
  struct Case {
    const char* name;
    std::string dataFolder;
    std::string tileFolder;
  } cases[] = {
      {"no Data folder", folder->path() + "\\Gone\\", folder->path() + "\\Gone\\\\formes\\"},
      // An executable path too long to hold leaves the paths empty: the current directory
      // is not a data folder, whatever lies in it.
      {"no folder known", "", ""},
  };
  WriteBitmapFile(folder->path() + "\\fond.bmp", 4, 4, RGB(0, 255, 0));
  WriteBitmapFile(folder->path() + "\\0.bmp", 4, 4, RGB(0, 255, 0));
  COLORREF before = RGB(90, 0, 90);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    snprintf(dataDir, sizeof dataDir, "%s", c.dataFolder.c_str());
    snprintf(tileDir, sizeof tileDir, "%s", c.tileFolder.c_str());
    ClientPixels shot = PaintOver(window, before);
    EXPECT_EQ(shot.At(300, 10), before);
    ExpectSquare(shot, 5, 55, before);
    ExpectSquare(shot, 5 + 20 * 11, 302, before);
    ExpectPanelText(shot, 255, 83, "0           ", before);
    ExpectPanelText(shot, 255, 175, "Normal", before);
  }
}

// A user folder named in Cyrillic or Chinese, and paths far past 260 characters: every
// picture is read, as the paths reach the system in UTF-16.
TEST_F(PaintingTest, PicturesFromAFolderOfAnyNameAndLength) {
  const std::string deep = DeepFolders();
  const std::string folders[] = {"Игрок\\玩家", deep, "Игрок" + deep + "\\玩家" + deep};
  COLORREF before = RGB(90, 0, 90);
  for (const std::string& under : folders) {
    std::string data = folder->path() + "\\" + under + "\\Data";
    SCOPED_TRACE(testing::Message() << data.size() << " bytes: " << data.substr(0, 60));
    namespace fs = std::filesystem;
    const fs::path from = folder->path() + "\\Data";
    fs::create_directories(fs::u8path(data));
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
      fs::path to = fs::u8path(data) / fs::relative(entry.path(), from);
      if (entry.is_directory()) {
        fs::create_directories(to);
      } else {
        fs::copy_file(entry.path(), to);
      }
    }
    snprintf(dataDir, sizeof dataDir, "%s\\", data.c_str());
    SetTileDir();
    ClientPixels shot = PaintOver(window, before);
    ExpectBoardAndNextRow(shot);  // the highlight pictures are of another size, scaled
    EXPECT_EQ(shot.At(300, 10), BackgroundColour);
  }
}

// At a path too long for LoadImageW, a picture of another size or row order is read here
// and scaled; one cut short or claiming more than it holds is not drawn.
TEST_F(PaintingTest, PictureOfAnyFormAtAPathPastMaxPath) {
  struct Case {
    const char* name;
    int width, height;
    bool topRowFirst;
    size_t cutTo;       // 0: the whole file
    size_t damagedAt;   // 0: no header field damaged
    uint32_t damage;
  } cases[] = {
      {"7 by 9, scaled", 7, 9, false, 0, 0, 0},
      {"40 by 40, scaled", 40, 40, false, 0, 0, 0},
      {"top row first", 20, 20, true, 0, 0, 0},
      {"pixels cut short", 20, 20, false, 54 + 600, 0, 0},
      {"header only", 20, 20, false, 54, 0, 0},
      {"header cut short", 20, 20, false, 30, 0, 0},
      {"pixels past the end", 7, 9, false, 0, 10, 0x7FFFFFF0u},
      {"width past the pixels", 7, 9, false, 0, 18, 100000},
      {"height past the pixels", 7, 9, false, 0, 22, 0x80000000u},
      {"256 colours, no table", 7, 9, false, 0, 28, 8},
  };
  const std::string deepTiles = folder->path() + DeepFolders() + "\\";
  std::filesystem::create_directories(deepTiles);
  snprintf(tileDir, sizeof tileDir, "%s", deepTiles.c_str());
  game.shownBoard[0][0] = 1;
  const std::string scratch = folder->path() + "\\scratch.bmp";
  const COLORREF before = RGB(90, 0, 90);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WritePatternBitmapFile(scratch, c.width, c.height, c.topRowFirst);
    std::string bytes = ReadWholeFile(scratch);
    if (c.cutTo != 0) bytes.resize(c.cutTo);
    for (int i = 0; c.damagedAt != 0 && i < 4; i++)
      bytes[c.damagedAt + i] = static_cast<char>(c.damage >> (8 * i));
    WriteWholeFile(scratch, bytes);
    std::filesystem::remove(TilePath(1));
    std::filesystem::copy_file(scratch, TilePath(1));
    drawBackground = 0;
    ClientPixels shot = PaintOver(window, before);
    if (c.cutTo != 0 || c.damagedAt != 0) {
      ExpectSquare(shot, 5, 55, before);
      continue;
    }
    // Each corner of the cell from the same corner of the picture, and no pixel left as it was.
    for (int right : {0, 1})
      for (int bottom : {0, 1}) {
        COLORREF corner = shot.At(5 + 19 * right, 55 + 19 * bottom);
        bool found = false;  // a shrunk picture gives a pixel next to its corner
        for (int dy = 0; dy < (c.height + 19) / 20; dy++)
          for (int dx = 0; dx < (c.width + 19) / 20; dx++)
            found |= corner == PatternColour(right ? c.width - 1 - dx : dx,
                                             bottom ? c.height - 1 - dy : dy);
        EXPECT_TRUE(found) << "corner " << right << ", " << bottom;
      }
    for (int y = 55; y < 75; y++)
      for (int x = 5; x < 25; x++) ASSERT_NE(shot.At(x, y), before) << x << ", " << y;
  }
}

}  // namespace
