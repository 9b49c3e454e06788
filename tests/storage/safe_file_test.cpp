#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>
#else
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

// The names in the working folder, sorted.
static std::vector<std::string> FolderNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

static unsigned long OwnProcessId() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<unsigned long>(getpid());
#endif
}

// Some other process that runs while the test does.
static unsigned long AnotherRunningProcessId() {
#ifdef _WIN32
  unsigned long found = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 process = {};
  process.dwSize = sizeof process;
  for (BOOL more = Process32First(snapshot, &process); more && found == 0; more = Process32Next(snapshot, &process))
    if (process.th32ProcessID != 0 && process.th32ProcessID != GetCurrentProcessId()) found = process.th32ProcessID;
  CloseHandle(snapshot);
  return found;
#else
  return static_cast<unsigned long>(getppid());
#endif
}

// The name a save of fileName by the process takes first, then on further tries.
static std::string TemporaryName(const std::string& fileName, unsigned long processId, int attempt) {
  return fileName + "." + std::to_string(processId) + "-" + std::to_string(attempt) + ".tmp";
}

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
    EXPECT_EQ(std::vector<std::string>{save.fileName}, FolderNames());
    std::filesystem::remove(save.fileName);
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
    EXPECT_EQ(std::vector<std::string>{save.fileName}, FolderNames());
    std::filesystem::remove(save.fileName);
  }
  // After a failed reset the tables hold what the file still holds.
  EXPECT_EQ((std::pair<std::string, int32_t>("Old", 5)), TableEntries(normalScores)[0]);
}

TEST_F(SafeSave, NamesAlreadyTakenAreSkippedAndKept) {
  // What cannot be removed, at the first names the save would take: it takes another.
  for (int attempt = 0; attempt < 3; attempt++)
    std::filesystem::create_directory(TemporaryName("SCORES.sco", OwnProcessId(), attempt));
  std::filesystem::create_directory("SCORES.sco.tmp");
  WriteWholeFile("SCORES.sco", "Ann 5 ");
  ChangeEverything();
  SaveScores();
  EXPECT_EQ(0u, ReadWholeFile("SCORES.sco").find("New 99 "));
  EXPECT_EQ(5u, FolderNames().size());
}

// A crash between writing and moving leaves a temporary file: the next save of the same
// file removes it, if the process that made it has gone; nothing else is touched.
TEST_F(SafeSave, TheNextSaveRemovesItsOwnLeftoversOnly) {
  const unsigned long gone = 999999996;  // no process has that number
  const std::vector<std::string> leftovers = {
      TemporaryName("Reglages.cfg", gone, 0),
      TemporaryName("Reglages.cfg", gone, 12),
      TemporaryName("Reglages.cfg", OwnProcessId(), 0),
  };
  std::vector<std::string> others = {
      "Reglages.cfg.tmp",
      "Reglages.cfg.12-.tmp",
      "Reglages.cfg.-3.tmp",
      "Reglages.cfg.12-3.tmp.bak",
      "Reglages.cfg.1x-3.tmp",
      "Reglages.cfgx.12-3.tmp",
      "xReglages.cfg.12-3.tmp",
      TemporaryName("SCORES.sco", gone, 0),
      TemporaryName("Reglages.cfg", AnotherRunningProcessId(), 0),  // a save under way
  };
  for (const std::string& name : leftovers) WriteWholeFile(name, "1 1 1 Leftover");
  for (const std::string& name : others) WriteWholeFile(name, "1 1 1 Other");
  ChangeEverything();
  SaveSettings();
  others.push_back("Reglages.cfg");
  std::sort(others.begin(), others.end());
  EXPECT_EQ(others, FolderNames());
  EXPECT_EQ("1 1 1 New\xA4Name", ReadWholeFile("Reglages.cfg"));
}

// The player (or another user) may not write the file: it stays as it is, and so does its
// protection. Root ignores permissions natively, so there the save runs as another user.
static void SaveAsAPlayerWhoMayNotWrite(const std::function<void()>& save) {
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
  save();
#else
  if (geteuid() != 0) return save();
  std::filesystem::permissions(".", std::filesystem::perms::all);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
    save();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save as another user did not run";
#endif
}

TEST_F(SafeSave, AFileThePlayerMayNotWriteIsLeftAsItIs) {
  namespace fs = std::filesystem;
  for (fs::perms protection : {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, fs::perms::none})
    for (const Save& save : saves) {
      SCOPED_TRACE(save.fileName);
      WriteWholeFile(save.fileName, save.oldText);
      fs::permissions(save.fileName, protection);
      const fs::perms before = fs::status(save.fileName).permissions();
      ChangeEverything();
      SaveAsAPlayerWhoMayNotWrite(save.run);
      EXPECT_EQ(before, fs::status(save.fileName).permissions());
      fs::permissions(save.fileName, fs::perms::owner_read | fs::perms::owner_write);
      EXPECT_EQ(save.oldText, ReadWholeFile(save.fileName));
      EXPECT_EQ(std::vector<std::string>{save.fileName}, FolderNames());
      fs::remove(save.fileName);
    }
}

#ifndef _WIN32
// A link planted where a save once put its temporary file, or at the names it takes now,
// is never followed: the file it leads to stays as it was.
TEST_F(SafeSave, APlantedLinkIsNeverFollowed) {
  const std::string victim = workingDir.path() + "-victim";
  WriteWholeFile(victim, "precious");
  for (const Save& save : saves) {
    SCOPED_TRACE(save.fileName);
    WriteWholeFile(save.fileName, save.oldText);
    std::filesystem::create_symlink(victim, std::string(save.fileName) + ".tmp");
    std::filesystem::create_symlink(victim, TemporaryName(save.fileName, OwnProcessId(), 0));
    ChangeEverything();
    save.run();
    EXPECT_EQ("precious", ReadWholeFile(victim));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(save.fileName)));
    EXPECT_NE(save.oldText, ReadWholeFile(save.fileName));
    std::filesystem::remove(std::string(save.fileName) + ".tmp");
    std::filesystem::remove(save.fileName);
  }
  std::filesystem::remove(victim);
}
#endif

#ifndef _WIN32
TEST_F(SafeSave, AWriteTheSystemRefusesKeepsTheOldFile) {
  // A file size limit makes the system refuse the bytes as a full disk would, root included.
  WriteWholeFile("Reglages.cfg", "1 1 1 Old");
  rlimit previous;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &previous));
  rlimit tiny = previous;
  tiny.rlim_cur = 4;
  void (*previousHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &tiny));
  ChangeEverything();
  SaveSettings();
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, previousHandler);
  EXPECT_EQ("1 1 1 Old", ReadWholeFile("Reglages.cfg"));
  EXPECT_EQ(std::vector<std::string>{"Reglages.cfg"}, FolderNames());
}
#endif
