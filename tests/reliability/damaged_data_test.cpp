// Damaged or missing data files: the program neither crashes nor stops drawing its texts.
#include <windows.h>
#include <mmsystem.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "data_folder/data_folder.h"
#include "rules/game_state.h"
#include "shell/shell.h"
#include "shell/sound.h"
#include "storage/settings.h"
#include "tests/reliability/reliability_support.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

const char* const Sounds[] = {"Gribo1.wav", "Gribo2.wav", "tada.wav"};
const int TileValues[] = {0, 1, 2, 3, 4, 10, 20, 30, 40};

void PutLittleEndian(std::string& bytes, size_t at, uint32_t value) {
  char field[4];
  for (int i = 0; i < 4; i++) field[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  bytes.replace(at, 4, field, 4);
}

// A short wave of silence: 8-bit mono PCM at 8000 Hz.
std::string WaveBytes() {
  std::string bytes = "RIFF....WAVEfmt ";
  bytes += std::string("\x10\0\0\0\x01\0\x01\0\x40\x1F\0\0\x40\x1F\0\0\x01\0\x08\0", 20);
  bytes += "data....";
  bytes += std::string(800, '\x80');
  PutLittleEndian(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
  PutLittleEndian(bytes, 40, 800);
  return bytes;
}

std::string PictureBytes(const std::string& scratchPath) {
  WriteBitmapFile(scratchPath, 20, 20, RGB(200, 30, 30));
  return ReadWholeFile(scratchPath);
}

struct Damage {
  const char* name;
  // From the bytes of a sound file or a picture, damaged ones; no functions: no Data folder at all.
  std::function<std::string(std::string)> picture;
  std::function<std::string(std::string)> sound;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

std::vector<Damage> Damages() {
  auto nothing = [](std::string) { return std::string(); };
  auto half = [](std::string bytes) { return bytes.substr(0, bytes.size() / 2); };
  auto headerOnly = [](std::string bytes) { return bytes.substr(0, 14); };
  return {
      {"NoDataFolder", nullptr, nullptr},
      {"ZeroBytes", nothing, nothing},
      {"Truncated", half, headerOnly},
      {"WrongHeader",
       [](std::string bytes) { return bytes.replace(0, 2, "XX"); },
       [](std::string bytes) { return bytes.replace(0, 4, "RIFX").replace(8, 4, "AVI "); }},
      {"AbsurdSizes",
       [](std::string bytes) {
         PutLittleEndian(bytes, 18, 100000);  // width
         PutLittleEndian(bytes, 22, 100000);  // height
         return bytes;
       },
       [](std::string bytes) {
         PutLittleEndian(bytes, 4, 0xFFFFFFF0u);   // RIFF size
         PutLittleEndian(bytes, 16, 0x7FFFFFF0u);  // fmt size
         PutLittleEndian(bytes, 40, 0xFFFFFFF0u);  // data size
         return bytes;
       }},
      {"PixelsAndSamplesPastTheEnd",
       [](std::string bytes) {
         PutLittleEndian(bytes, 10, 0x7FFFFFF0u);  // offset of the pixels
         return bytes;
       },
       [](std::string bytes) {
         bytes[22] = 0;                            // no channels
         PutLittleEndian(bytes, 28, 0xFFFFFFFFu);  // bytes per second
         return bytes.substr(0, 60);
       }},
  };
}

class DamagedDataTest : public MainWindowTest, public testing::WithParamInterface<Damage> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    MoveAside(window);
    SeedRandom(game, 11);
    game.popSoundIndex = 1;
    NewBoard(game);
    settings.soundOn = 1;
  }

  void DamageEveryFile(const Damage& damage) {
    if (!damage.picture) {
      std::filesystem::remove_all(folder->path() + "\\Data");
      return;
    }
    std::string picture = PictureBytes(folder->path() + "\\sound.bmp");
    std::string sound = WaveBytes();
    WriteWholeFile(DataPath("fond.bmp"), damage.picture(picture));
    for (const char* tiles : {"formes\\", "boules\\"})
      for (int value : TileValues) WriteWholeFile(DataPath(tiles + std::to_string(value) + ".bmp"), damage.picture(picture));
    for (const char* name : Sounds) WriteWholeFile(DataPath(name), damage.sound(sound));
  }

  // The score in its white box: both black and white pixels where the text stands.
  void ExpectScoreText() {
    RECT client;
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(RGB(90, 0, 90));
    FillRect(windowDC, &client, brush);
    DeleteObject(brush);
    PaintNow(window);
    ClientPixels shot = CaptureClient(window);
    int black = 0, white = 0;
    for (int y = 85; y < 105; y++)
      for (int x = 255; x < 330; x++) {
        black += shot.At(x, y) == RGB(0, 0, 0);
        white += shot.At(x, y) == RGB(255, 255, 255);
      }
    EXPECT_GT(black, 0) << "no text";
    EXPECT_GT(white, 0) << "no text box";
  }

  // Highlight and destroy a block with the sound on, then the fanfare's file too; the sounds are
  // stopped, which waits for them, before the window is looked at again.
  void PlayWithSound() {
    int row, column;
    ASSERT_TRUE(FindBlockCell(&row, &column));
    POINT cell = CellCentre(row, column);
    int score = game.score;
    for (int press = 0; press < 2; press++) {
      PressAt(window, cell.x, cell.y);
      DrainMessages();
    }
    EXPECT_GT(game.score, score) << "no block destroyed";
    char fanfare[PathSize];
    ASSERT_TRUE(JoinPath(fanfare, sizeof fanfare, dataDir, "tada.wav"));
    PlaySoundFile(fanfare);
    sndPlaySoundA(nullptr, 0);
    EXPECT_TRUE(GameStateIsConsistent());
  }
};

TEST_P(DamagedDataTest, NoCrashAndTheTextsAreDrawn) {
  DamageEveryFile(GetParam());
  for (TileSet tiles : {Shapes, Balls}) {
    settings.tileSet = tiles;
    SetTileDir();
    ExpectScoreText();
    PlayWithSound();
  }
  ExpectScoreText();
}

INSTANTIATE_TEST_SUITE_P(EveryPictureAndSound, DamagedDataTest, testing::ValuesIn(Damages()),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace
