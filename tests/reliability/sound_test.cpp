// The program's own sound call on damaged files, on the game's own sounds and on folders of
// any name: a file unfit to play never reaches the system, and the game goes on.
#include <windows.h>
#include <mmsystem.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/sound.h"
#include "tests/reliability/reliability_support.h"
#include "tests/support/damaged_waves.h"
#include "tests/support/temp_dir.h"

namespace {

// Before, the system's sound code read such headers and could crash the whole game.
TEST(SoundTest, DamagedWavesLeaveTheGameRunning) {
  // A crash in the sound thread would wait for a debugger: end the test at once instead.
  SetUnhandledExceptionFilter([](EXCEPTION_POINTERS*) -> LONG {
    fputs("a damaged wave file crashed the sound code\n", stderr);
    ExitProcess(3);
  });
  TempDir folder;
  std::string path = folder.path() + "\\damaged.wav";
  for (const WaveDamage& damage : DamagedWaves()) {
    SCOPED_TRACE(damage.what);
    WriteWholeFile(path, damage.bytes);
    PlaySoundFile(path.c_str());
    sndPlaySoundW(nullptr, 0);  // waits for a sound still being read
  }
}

// The system's sound library is loaded only when needed, and only its own copy.
TEST(SoundTest, TheSystemsSoundCallsAreFound) {
  ASSERT_TRUE(LoadSoundLibrary());
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(GetModuleHandleW(L"winmm.dll"), path, MAX_PATH);
  EXPECT_NE(std::wstring(path).find(L"system32"), std::wstring::npos) << "winmm.dll from elsewhere";
}

TEST(SoundTest, OnlyWholeSoundFitToPlayReachesTheSystem) {
  TempDir folder;
  std::string path = folder.path() + "\\sound.wav";
  for (const WaveDamage& damage : DamagedWaves()) {
    WriteWholeFile(path, damage.bytes);
    EXPECT_EQ(ReadSound(path.c_str()), SoundUnfit) << damage.what;
  }
  struct Case {
    size_t samples;
    SoundFile read;
  } cases[] = {
      {0, SoundReady},
      {SoundBufferSize - 44, SoundReady},  // fills the buffer exactly
      {SoundBufferSize - 43, SoundUnfit},
  };
  for (const Case& c : cases) {
    WriteWholeFile(path, GoodWave(c.samples));
    EXPECT_EQ(ReadSound(path.c_str()), c.read) << c.samples;
  }
  EXPECT_EQ(ReadSound((folder.path() + "\\missing.wav").c_str()), SoundMissing);
  for (const char* name : {"Gribo1.wav", "Gribo2.wav", "tada.wav"})
    EXPECT_EQ(ReadSound((BuildDataFolder() + name).c_str()), SoundReady) << name;
}

// A user folder named in Cyrillic or Chinese, and paths far past 260 characters.
TEST(SoundTest, SoundsAreReadFromFoldersOfAnyNameAndLength) {
  TempDir folder;
  std::string deep;
  while (deep.size() < 300) deep += "\\" + std::string(60, 'd');
  for (const std::string& under : {std::string("Игрок\\玩家"), deep, "Игрок" + deep + "\\玩家" + deep}) {
    std::string path = folder.path() + "\\" + under + "\\Data\\tada.wav";
    SCOPED_TRACE(testing::Message() << path.size() << " bytes: " << path.substr(0, 60));
    std::filesystem::create_directories(std::filesystem::u8path(path).parent_path());
    std::ofstream(std::filesystem::u8path(path), std::ios::binary) << GoodWave();
    EXPECT_EQ(ReadSound(path.c_str()), SoundReady);
  }
}

}  // namespace
