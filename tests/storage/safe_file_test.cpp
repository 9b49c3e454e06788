#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "storage/high_scores.h"
#include "storage/safe_file.h"
#include "storage/settings.h"
#include "tests/storage/storage_fixture.h"

using SafeSave = StorageTest;

// Writes the first half of the text, then fails as a full disk would.
static size_t WriteHalf(const void* bytes, size_t length, FILE* file) {
  return fwrite(bytes, 1, length / 2, file);
}

struct Save {
  const char* fileName;
  std::function<void()> run;
  std::string oldText;
};

static const std::string oldScores = "Old 5 Bob 4 Cy 3 Di 2 Ed 1 Fay 5 Gus 4 Hal 3 Ida 2 Jo 1 ";

static const Save saves[] = {
    {"Reglages.cfg", [] { SaveSettings(); }, "0 1 1 Old"},
    {"SCORES.sco", [] { SaveScores(); }, oldScores},
    {"SCORES.sco", [] { ResetScores(); }, oldScores},
};

static void ChangeEverything() {
  settings = Settings{CrazyShift, Balls, 1, "New Name", "New\xA4Name"};
  FillTable(normalScores, FiveTimes("New", 99));
  FillTable(crazyScores, FiveTimes("New", 99));
}

TEST_F(SafeSave, ReplacesTheFileAndLeavesNothingBeside) {
  for (const Save& save : saves) {
    SCOPED_TRACE(save.fileName);
    WriteWholeFile(save.fileName, std::string(4000, 'o'));
    ChangeEverything();
    save.run();
    EXPECT_NE(std::string(4000, 'o'), ReadWholeFile(save.fileName));
    EXPECT_FALSE(FileExists(std::string(save.fileName) + ".tmp"));
  }
}

TEST_F(SafeSave, AWriteThatFailsHalfwayKeepsTheOldFile) {
  safeFileWrite = WriteHalf;
  for (const Save& save : saves) {
    SCOPED_TRACE(save.fileName);
    WriteWholeFile(save.fileName, save.oldText);
    ChangeEverything();
    save.run();
    EXPECT_EQ(save.oldText, ReadWholeFile(save.fileName));
    EXPECT_FALSE(FileExists(std::string(save.fileName) + ".tmp"));
  }
  // After a failed reset the tables hold what the file still holds.
  EXPECT_EQ((std::pair<std::string, int32_t>("Old", 5)), TableEntries(normalScores)[0]);
}

TEST_F(SafeSave, ATemporaryFileThatCannotBeMadeKeepsTheOldFile) {
  WriteWholeFile("SCORES.sco", "Ann 5 ");
  std::filesystem::create_directory("SCORES.sco.tmp");
  ChangeEverything();
  SaveScores();
  EXPECT_EQ("Ann 5 ", ReadWholeFile("SCORES.sco"));
}

#ifndef _WIN32
TEST_F(SafeSave, AFullDiskKeepsTheOldFile) {
  // The temporary file leads to a device that is always full, which stops root as well.
  WriteWholeFile("Reglages.cfg", "1 1 1 Old");
  std::filesystem::create_symlink("/dev/full", "Reglages.cfg.tmp");
  ChangeEverything();
  SaveSettings();
  EXPECT_EQ("1 1 1 Old", ReadWholeFile("Reglages.cfg"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("Reglages.cfg.tmp")));
}
#endif
