// Paths between the core's UTF-8 and the system's UTF-16, with the long form past MAX_PATH.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "shell/wide_path.h"

namespace {

std::wstring Widened(const std::string& path, int outCount = WidePathSize) {
  static wchar_t out[WidePathSize + 1];
  out[outCount] = L'#';
  bool done = WidenPath(path.c_str(), out, outCount);
  EXPECT_EQ(out[outCount], L'#') << "written past the buffer";
  if (!done) {
    EXPECT_EQ(out[0], L'\0') << path;
  }
  return out;
}

TEST(WidenPathTest, ShortPathsAsTheyAreLongOnesInTheirLongForm) {
  const std::string deep = "\\" + std::string(300, 'd');
  const std::wstring wideDeep = L"\\" + std::wstring(300, L'd');
  struct Case {
    std::string path;
    std::wstring wide;
  } cases[] = {
      {"C:\\Games\\Data\\\\formes\\0.bmp", L"C:\\Games\\Data\\\\formes\\0.bmp"},
      {"C:\\Игрок\\玩家\\Data\\tada.wav", L"C:\\\x0418\x0433\x0440\x043E\x043A\\\x73A9\x5BB6\\Data\\tada.wav"},
      {"relative\\fond.bmp", L"relative\\fond.bmp"},
      {"", L""},
      // The system takes the long form as it is: one backslash between names.
      {"C:" + deep + "\\Data\\\\formes\\0.bmp", L"\\\\?\\C:" + wideDeep + L"\\Data\\formes\\0.bmp"},
      {"C:" + deep + "/a//b", L"\\\\?\\C:" + wideDeep + L"\\a\\b"},
      {"\\\\server\\share" + deep + "\\\\x", L"\\\\?\\UNC\\server\\share" + wideDeep + L"\\x"},
      {"\\\\?\\C:" + deep + "\\\\x", L"\\\\?\\C:" + wideDeep + L"\\x"},
      {"relative" + deep, L"relative" + wideDeep},  // no long form for it: left to the system
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 40));
    EXPECT_TRUE(c.wide == Widened(c.path));
  }
}

TEST(WidenPathTest, LongFormFromMaxPathCharactersOn) {
  std::string shortest = "C:\\" + std::string(MAX_PATH - 4, 'a');  // 259 characters
  EXPECT_EQ(Widened(shortest).substr(0, 4), L"C:\\a");
  EXPECT_EQ(Widened(shortest + "a").substr(0, 7), L"\\\\?\\C:\\");
}

TEST(WidenPathTest, TextThatIsNotUtf8OrDoesNotFitGivesNothing) {
  struct Case {
    std::string path;
    int outCount;
  } cases[] = {
      {"C:\\Jeux\\\xE9t\xE9", WidePathSize},  // code page 1252, not UTF-8
      {"C:\\\xED\xA0\x80", WidePathSize},     // a surrogate written in UTF-8
      {"C:\\Games", 8},
      {"C:" + std::string(400, 'd'), 400},
      {std::string(WidePathSize, 'd'), WidePathSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 40));
    EXPECT_EQ(Widened(c.path, c.outCount), L"");
  }
  EXPECT_EQ(Widened("C:\\Games", 9), L"C:\\Games");
  wchar_t untouched = L'#';
  EXPECT_FALSE(WidenPath("a", &untouched, 0));
  EXPECT_EQ(untouched, L'#');
}

TEST(NarrowPathTest, Utf8ThatFitsOrNothing) {
  char out[16];
  EXPECT_TRUE(NarrowPath(L"C:\\\x0418\x73A9", out, sizeof out));
  EXPECT_STREQ(out, "C:\\И玩");
  EXPECT_TRUE(NarrowPath(L"\x73A9\x73A9\x73A9\x73A9\x73A9", out, sizeof out));  // 15 bytes and the end
  EXPECT_FALSE(NarrowPath(L"\x73A9\x73A9\x73A9\x73A9\x73A9Z", out, sizeof out));
  EXPECT_STREQ(out, "");
  EXPECT_FALSE(NarrowPath(L"C:\\\xD800x", out, sizeof out));  // a lone surrogate names no UTF-8 text
  EXPECT_STREQ(out, "");
}

}  // namespace
