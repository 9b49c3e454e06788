// Two copies of the game in one folder, each entering a score: two real processes.
// This test program, started again with GRIBOUK_LOCK_HOLDER naming a folder, plays the
// other copy: it takes the scores lock there, saves its own entry a while later and ends.
#ifndef __EMSCRIPTEN__
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#include "rules/game_state.h"
#include "storage/file_lock.h"
#include "storage/high_score_entry.h"
#include "storage/high_scores.h"
#include "storage/safe_file.h"
#include "storage/settings.h"
#include "tests/storage/storage_fixture.h"

namespace {

const char HolderVariable[] = "GRIBOUK_LOCK_HOLDER";
const char HeldMarker[] = "lock-held";
const std::string Before = "A 500 B 400 C 300 D 200 E 100 A 500 B 400 C 300 D 200 E 100 ";
const std::string OtherCopysTables = "A 500 Kid 450 B 400 C 300 D 200 A 500 B 400 C 300 D 200 E 100 ";

// Runs before main in the started copy, which then ends.
bool HoldTheLockIfAsked() {
  const char* folder = getenv(HolderVariable);
  if (folder == nullptr) return false;
#ifdef _WIN32
  if (!SetCurrentDirectoryA(folder)) std::_Exit(2);
#else
  if (chdir(folder) != 0) std::_Exit(2);
#endif
  FileLock lock;
  if (!TakeFileLock(&lock, ScoresLockFileName)) std::_Exit(3);
  WriteWholeFile(HeldMarker, "");
  // Long enough for the other copy to reach the lock; it has to wait, however long this is.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  if (!ReplaceFileContents(ScoresFileName, OtherCopysTables.data(), OtherCopysTables.size())) std::_Exit(4);
  ReleaseFileLock(&lock);
  std::_Exit(0);
}
const bool lockHolder = HoldTheLockIfAsked();

// Starts this program again as the lock holder in the current folder; waits for it with
// the result of WaitForOtherCopy.
struct OtherCopy {
#ifdef _WIN32
  PROCESS_INFORMATION process;
#else
  pid_t process;
#endif
};

bool StartOtherCopy(OtherCopy* copy, const std::string& folder) {
#ifdef _WIN32
  char program[MAX_PATH];
  if (GetModuleFileNameA(nullptr, program, sizeof program) == 0) return false;
  SetEnvironmentVariableA(HolderVariable, folder.c_str());
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  char commandLine[] = "holder";
  bool started = CreateProcessA(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                &copy->process) != 0;
  SetEnvironmentVariableA(HolderVariable, nullptr);
  return started;
#else
  setenv(HolderVariable, folder.c_str(), 1);
  char* arguments[] = {const_cast<char*>("holder"), nullptr};
  bool started = posix_spawn(&copy->process, "/proc/self/exe", nullptr, nullptr, arguments, environ) == 0;
  unsetenv(HolderVariable);
  return started;
#endif
}

int WaitForOtherCopy(OtherCopy* copy) {
#ifdef _WIN32
  WaitForSingleObject(copy->process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(copy->process.hProcess, &code);
  CloseHandle(copy->process.hProcess);
  CloseHandle(copy->process.hThread);
  return static_cast<int>(code);
#else
  int status = 0;
  if (waitpid(copy->process, &status, 0) != copy->process || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
#endif
}

using TwoCopies = StorageTest;

// Each copy loaded the tables at its start; the other saves its entry while this one asks
// the name. Once the name is confirmed, this copy waits for the other's save, places its
// entry in the tables the file then holds and saves: both entries are kept.
TEST_F(TwoCopies, NeitherLosesTheOthersEntry) {
  ASSERT_FALSE(lockHolder);
  WriteWholeFile(ScoresFileName, Before);
  LoadScores();
  strcpy(settings.playerName, "Le Roi");

  OtherCopy other;
  ASSERT_TRUE(StartOtherCopy(&other, workingDir.path()));
  for (int wait = 0; wait < 600 && !FileExists(HeldMarker); wait++)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(FileExists(HeldMarker)) << "the other copy never took the lock";
  EnterHighScore({350, Normal});
  EXPECT_EQ(0, WaitForOtherCopy(&other));

  const std::string both = "A 500 Kid 450 B 400 Le\xA4Roi 350 C 300 A 500 B 400 C 300 D 200 E 100 ";
  EXPECT_EQ(both, ReadWholeFile(ScoresFileName));
}

}  // namespace
#endif
