// The executable's folder, the data folder and the tile folder, and paths too long to hold.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data_folder/data_folder.h"
#include "shell/shell.h"
#include "shell/start_up.h"
#include "storage/settings.h"

static std::string ModulePath() {
  char path[1024];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  return std::string(path, length);
}

TEST(GetModuleDirTest, GivesTheFolderOfTheExecutableWithoutTrailingBackslash) {
  char folder[PathSize];
  GetModuleDir(folder, PathSize);
  ASSERT_GT(strlen(folder), 0u);
  EXPECT_NE(folder[strlen(folder) - 1], '\\');
  std::string executable = ModulePath();
  std::string name = executable.substr(executable.rfind('\\'));
  DWORD attributes = GetFileAttributesA((std::string(folder) + name).c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << folder << name;
}

// A buffer too small for the whole path leaves it empty rather than naming a folder
// cut in the middle, and writes nothing past the size it was given.
TEST(GetModuleDirTest, PathLongerThanTheBufferGivesNoFolderAndNoOverrun) {
  std::string executable = ModulePath();
  int length = static_cast<int>(executable.size());
  struct Case {
    int size;
    bool whole;
  } cases[] = {{1, false}, {5, false}, {length, false}, {length + 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char buffer[1100];
    memset(buffer, 'x', sizeof buffer);
    GetModuleDir(buffer, c.size);
    if (c.whole) {
      EXPECT_EQ(buffer, executable.substr(0, executable.rfind('\\')));
    } else {
      EXPECT_STREQ(buffer, "");
    }
    for (size_t i = c.size; i < sizeof buffer; i++) ASSERT_EQ(buffer[i], 'x') << "byte " << i;
  }
}

TEST(DataFolderTest, DataFolderFollowsTheExecutablesFolderWhenItFits) {
  std::string longest(PathSize - 1 - strlen("\\Data\\"), 'a');
  struct Case {
    std::string folder;
    std::string dataFolder;
  } cases[] = {
      {"C:\\Games\\Puzzle", "C:\\Games\\Puzzle\\Data\\"},
      {longest, longest + "\\Data\\"},
      {longest + "a", ""},
      {"", ""},  // no folder known: not the root of the drive either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    snprintf(dataDir, sizeof dataDir, "%s", c.folder.c_str());
    AppendDataFolder();
    EXPECT_EQ(dataDir, c.dataFolder);
  }
}

TEST(DataFolderTest, TileFolderAfterTheTileSetWithItsDoubledBackslash) {
  snprintf(dataDir, sizeof dataDir, "%s", "C:\\Games\\Puzzle\\Data\\");
  settings.tileSet = Shapes;
  SetTileDir();
  EXPECT_STREQ(tileDir, "C:\\Games\\Puzzle\\Data\\\\formes\\");
  settings.tileSet = Balls;
  SetTileDir();
  EXPECT_STREQ(tileDir, "C:\\Games\\Puzzle\\Data\\\\boules\\");

  std::string fits(PathSize - 1 - strlen("\\boules\\"), 'a');
  snprintf(dataDir, sizeof dataDir, "%s", fits.c_str());
  SetTileDir();
  EXPECT_EQ(tileDir, fits + "\\boules\\");
  snprintf(dataDir, sizeof dataDir, "%s", (fits + "a").c_str());
  SetTileDir();
  EXPECT_STREQ(tileDir, "");
  dataDir[0] = '\0';
  SetTileDir();
  EXPECT_STREQ(tileDir, "");
}
