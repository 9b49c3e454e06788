/*
 * Checks how paths are joined into buffers of a fixed size: a path that fits with its terminator
 * is written whole, and one that does not gives false and an empty string. Marker characters put
 * in the buffers beforehand show what was written and what was left alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "data_folder/data_folder.h"

TEST(JoinPath, CopiesFolderAndNameWhenTheyFit) {
  char out[32];
  EXPECT_TRUE(JoinPath(out, sizeof out, "C:\\Data\\", "fond.bmp"));
  EXPECT_STREQ("C:\\Data\\fond.bmp", out);
  // An empty result can be a success, so only the return value tells it from a failure.
  EXPECT_TRUE(JoinPath(out, sizeof out, "", ""));
  EXPECT_STREQ("", out);
}

TEST(JoinPath, TooLongLeavesAnEmptyPathAndTouchesNothingPastTheBuffer) {
  struct Case {
    std::string folder, name;
    bool fits;
  };
  const Case cases[] = {
      {"0123456789", "abcd", true},    // 14 characters and the terminator: 15 of 16
      {"0123456789", "abcde", true},   // exactly 16
      {"0123456789", "abcdef", false}, // one over
      {"0123456789abcdefgh", "", false},
      {"", "0123456789abcdefgh", false},
  };
  for (const Case& c : cases) {
    // The call is told of 16 bytes; the last four must keep their marks.
    char buffer[20];
    std::string(sizeof buffer, '#').copy(buffer, sizeof buffer);
    EXPECT_EQ(c.fits, JoinPath(buffer, 16, c.folder.c_str(), c.name.c_str())) << c.folder << c.name;
    EXPECT_EQ(c.fits ? c.folder + c.name : std::string(), std::string(buffer)) << c.folder << c.name;
    EXPECT_EQ("####", std::string(buffer + 16, 4)) << c.folder << c.name;
  }
}

// Building in place works only if the folder is not cleared before it is read.
TEST(JoinPath, FolderMayBeTheOutputBuffer) {
  char path[PathSize] = "C:\\Data\\";
  EXPECT_TRUE(JoinPath(path, sizeof path, path, "formes\\"));
  EXPECT_STREQ("C:\\Data\\formes\\", path);
}

// With no room even for a terminator, the failure cannot leave an empty string.
TEST(JoinPath, ZeroSizedBufferIsLeftAlone) {
  char out[2] = {'#', '#'};
  EXPECT_FALSE(JoinPath(out, 0, "a", "b"));
  EXPECT_EQ('#', out[0]);
}

TEST(DataFilePath, NoFolderKnownGivesNoPath) {
  char out[16] = "#";
  EXPECT_FALSE(DataFilePath(out, sizeof out, "", "tada.wav"));
  EXPECT_STREQ("", out);
  EXPECT_TRUE(DataFilePath(out, sizeof out, "C:\\Data\\", "0.bmp"));
  EXPECT_STREQ("C:\\Data\\0.bmp", out);
  // The buffer still holds the path before, which a failure must wipe.
  EXPECT_FALSE(DataFilePath(out, sizeof out, "C:\\Data\\", "tada.wav"));  // 17 bytes
  EXPECT_STREQ("", out);
}
