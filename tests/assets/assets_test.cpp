// The generator's files as the game and the desktop read them: formats, sizes, sounds,
// and what a player must be able to see in the pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
const char* const kTileNames[] = {"0", "1", "2", "3", "4", "10", "20", "30", "40"};

bool RunGenerator(const std::string& data, const std::string& generated, const std::string& web = "") {
  std::string command = "\"" GRIBOUK_ASSETS_TOOL "\" \"" + data + "\" \"" + generated + "\"";
  if (!web.empty()) command += " \"" + web + "\"";
  return std::system(command.c_str()) == 0;
}

// One run for the whole test program; the folder goes when the program ends.
const std::string& Output() {
  static TempDir folder;
  static const bool generated = RunGenerator(folder.path() + "/Data", folder.path() + "/generated");
  EXPECT_TRUE(generated);
  return folder.path();
}

std::string DataFile(const std::string& name) { return ReadWholeFile(Output() + "/Data/" + name); }

uint32_t U16(const std::string& bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
}
uint32_t U32(const std::string& bytes, size_t at) { return U16(bytes, at) | U16(bytes, at + 2) << 16; }
int32_t S16(const std::string& bytes, size_t at) { return static_cast<int16_t>(U16(bytes, at)); }

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // top row first
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Checks the headers of a 24-bit uncompressed bottom-up BMP and reads its pixels.
Picture ReadBmp(const std::string& name, int width, int height) {
  SCOPED_TRACE(name);
  std::string bytes = DataFile(name);
  Picture picture;
  const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  EXPECT_EQ(bytes.size(), 54 + rowBytes * height);
  if (bytes.size() != 54 + rowBytes * height) return picture;
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(U32(bytes, 2), bytes.size());
  EXPECT_EQ(U32(bytes, 10), 54u);  // pixels right after the two headers
  EXPECT_EQ(U32(bytes, 14), 40u);
  EXPECT_EQ(static_cast<int32_t>(U32(bytes, 18)), width);
  EXPECT_EQ(static_cast<int32_t>(U32(bytes, 22)), height);  // positive: bottom-up
  EXPECT_EQ(U16(bytes, 26), 1u);
  EXPECT_EQ(U16(bytes, 28), 24u);
  EXPECT_EQ(U32(bytes, 30), 0u);  // BI_RGB
  EXPECT_EQ(U32(bytes, 46), 0u);  // no colour table
  picture.width = width;
  picture.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      size_t at = 54 + rowBytes * (height - 1 - y) + x * 3;
      for (int channel = 2; channel >= 0; --channel) picture.rgb.push_back(static_cast<uint8_t>(bytes[at + channel]));
    }
  return picture;
}

Picture ReadTile(const std::string& folder, const std::string& name) { return ReadBmp(folder + "/" + name + ".bmp", 20, 20); }

double Luminance(const uint8_t* rgb) { return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]; }

double MeanLuminance(const Picture& picture) {
  double sum = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) sum += Luminance(picture.At(x, y));
  return sum / (picture.width * picture.height);
}

int LargestChannelGap(const uint8_t* a, const uint8_t* b) {
  int gap = 0;
  for (int channel = 0; channel < 3; ++channel) gap = std::max(gap, std::abs(a[channel] - b[channel]));
  return gap;
}

std::set<std::string> FilesUnder(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) names.insert(fs::relative(entry.path(), folder).generic_string());
  return names;
}
}  // namespace

TEST(AssetGenerator, WritesEveryFileWithTheSameBytesOnEveryRun) {
  TempDir folder;
  for (const char* run : {"/a", "/b"})
    ASSERT_TRUE(RunGenerator(folder.path() + run + "/Data", folder.path() + run + "/generated", folder.path() + run + "/web"));
  std::set<std::string> expected = {"Data/fond.bmp", "Data/Gribo1.wav", "Data/Gribo2.wav", "Data/tada.wav",
                                    "generated/gribouk.ico", "generated/gribouk.png", "web/pictures.png",
                                    "web/panel_glyphs.png", "web/panel_glyphs.js", "web/page_constants.js", "web/refusal_codes.js",
                                    "web/dialogs/OptionsDialog.html",
                                    "web/dialogs/ScoresDialog.html", "web/dialogs/NameDialog.html", "web/dialogs/HelpBox.html",
                                    "web/dialogs/AboutBox.html", "web/dialogs/MainMenu.html", "web/icon-192.png",
                                    "web/icon-512.png"};
  for (const char* set : {"formes", "boules"})
    for (const char* tile : kTileNames) expected.insert(std::string("Data/") + set + "/" + tile + ".bmp");
  EXPECT_EQ(FilesUnder(folder.path() + "/a"), expected);
  EXPECT_EQ(FilesUnder(folder.path() + "/b"), expected);
  for (const std::string& name : expected) {
    std::string first = ReadWholeFile(folder.path() + "/a/" + name);
    EXPECT_FALSE(first.empty()) << name;
    EXPECT_TRUE(first == ReadWholeFile(folder.path() + "/b/" + name)) << name << " differs between two runs";
  }
}

TEST(AssetGenerator, FailsWhenItCannotWrite) {
  TempDir folder;
  WriteWholeFile("blocker", "a file where a folder should go");
  EXPECT_FALSE(RunGenerator(folder.path() + "/blocker/Data", folder.path() + "/generated"));
  EXPECT_FALSE(RunGenerator(folder.path() + "/Data", folder.path() + "/blocker/generated"));
}

TEST(AssetFiles, PicturesAre24BitBmpsOfTheirSize) {
  EXPECT_EQ(ReadBmp("fond.bmp", 355, 334).rgb.size(), 355u * 334 * 3);
  for (const char* set : {"formes", "boules"})
    for (const char* tile : kTileNames) EXPECT_EQ(ReadTile(set, tile).rgb.size(), 20u * 20 * 3);
}

TEST(AssetFiles, IconHoldsOne32By32ImageWithItsMask) {
  std::string icon = ReadWholeFile(Output() + "/generated/gribouk.ico");
  ASSERT_EQ(icon.size(), 22u + 40 + 3072 + 128);
  EXPECT_EQ(U16(icon, 0), 0u);
  EXPECT_EQ(U16(icon, 2), 1u);  // icon, not cursor
  EXPECT_EQ(U16(icon, 4), 1u);  // one image
  EXPECT_EQ(static_cast<uint8_t>(icon[6]), 32);
  EXPECT_EQ(static_cast<uint8_t>(icon[7]), 32);
  EXPECT_EQ(static_cast<uint8_t>(icon[8]), 0);  // no palette
  EXPECT_EQ(U16(icon, 10), 1u);
  EXPECT_EQ(U16(icon, 12), 24u);
  EXPECT_EQ(U32(icon, 14), 40u + 3072 + 128);
  EXPECT_EQ(U32(icon, 18), 22u);
  EXPECT_EQ(U32(icon, 22), 40u);
  EXPECT_EQ(U32(icon, 26), 32u);
  EXPECT_EQ(U32(icon, 30), 64u);  // colour rows and mask rows together
  EXPECT_EQ(U16(icon, 34), 1u);
  EXPECT_EQ(U16(icon, 36), 24u);
  EXPECT_EQ(U32(icon, 38), 0u);
  EXPECT_EQ(U32(icon, 54), 0u);  // no colour table
  // The mask (bottom row first) lets the rounded corners through and covers the middle;
  // pixels it lets through are black, as the screen is XORed with them.
  const size_t colours = 22 + 40, mask = colours + 3072;
  auto transparent = [&](int x, int y) { return (static_cast<uint8_t>(icon[mask + (31 - y) * 4 + x / 8]) >> (7 - x % 8)) & 1; };
  for (int corner : {0, 31}) {
    EXPECT_TRUE(transparent(corner, corner));
    EXPECT_TRUE(transparent(31 - corner, corner));
  }
  EXPECT_FALSE(transparent(16, 16));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (transparent(x, y)) {
        EXPECT_EQ(icon.substr(colours + (31 - y) * 96 + x * 3, 3), std::string(3, '\0'));
      }

  std::string png = ReadWholeFile(Output() + "/generated/gribouk.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\1\0\0\0\1\0", 8));  // 256 by 256
}

TEST(AssetFiles, SoundsAreShortUnclipped16BitPcm) {
  struct Sound {
    const char* name;
    double shortest, longest;  // seconds
  };
  const Sound sounds[] = {{"Gribo1.wav", 0.03, 0.3}, {"Gribo2.wav", 0.03, 0.3}, {"tada.wav", 1.2, 1.8}};
  for (const Sound& sound : sounds) {
    SCOPED_TRACE(sound.name);
    std::string wave = DataFile(sound.name);
    ASSERT_GT(wave.size(), 44u);
    EXPECT_EQ(wave.substr(0, 4), "RIFF");
    EXPECT_EQ(U32(wave, 4), wave.size() - 8);
    EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U32(wave, 16), 16u);
    EXPECT_EQ(U16(wave, 20), 1u);  // PCM
    EXPECT_EQ(U16(wave, 22), 1u);  // mono
    uint32_t rate = U32(wave, 24);
    EXPECT_TRUE(rate == 22050 || rate == 44100) << rate;
    EXPECT_EQ(U32(wave, 28), rate * 2);
    EXPECT_EQ(U16(wave, 32), 2u);
    EXPECT_EQ(U16(wave, 34), 16u);
    EXPECT_EQ(wave.substr(36, 4), "data");
    ASSERT_EQ(U32(wave, 40), wave.size() - 44);
    size_t count = (wave.size() - 44) / 2;
    double seconds = static_cast<double>(count) / rate;
    EXPECT_GE(seconds, sound.shortest);
    EXPECT_LE(seconds, sound.longest);
    int peak = 0;
    for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(S16(wave, 44 + 2 * i)));
    EXPECT_GT(peak, 16000);  // clearly audible
    EXPECT_LT(peak, 32767);  // never at full scale, so nothing clipped
    // Starting and ending at rest: no click at either end.
    EXPECT_LT(std::abs(S16(wave, 44)), 300);
    EXPECT_LT(std::abs(S16(wave, wave.size() - 2)), 300);
  }
  EXPECT_NE(DataFile("Gribo1.wav"), DataFile("Gribo2.wav"));
}

TEST(AssetFiles, HighlightedTilesAreClearlyBrighter) {
  for (const char* set : {"formes", "boules"})
    for (int colour = 1; colour <= 4; ++colour) {
      double plain = MeanLuminance(ReadTile(set, std::to_string(colour)));
      double highlighted = MeanLuminance(ReadTile(set, std::to_string(colour * 10)));
      EXPECT_GT(highlighted, plain + 40) << set << " colour " << colour;
    }
}

// Coverage: the pixels where a shape stands out from the empty cell, whatever its colour.
TEST(AssetFiles, ShapesDifferInOutlineNotOnlyInColour) {
  Picture empty = ReadTile("formes", "0");
  std::vector<std::vector<bool>> coverage;
  for (int colour = 1; colour <= 4; ++colour) {
    Picture shape = ReadTile("formes", std::to_string(colour));
    std::vector<bool> covered;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) covered.push_back(LargestChannelGap(shape.At(x, y), empty.At(x, y)) > 40);
    coverage.push_back(covered);
  }
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) {
      int differing = 0;
      for (int i = 0; i < 400; ++i) differing += coverage[a][i] != coverage[b][i];
      EXPECT_GE(differing, 20) << "colours " << a + 1 << " and " << b + 1 << " have nearly the same outline";
    }
}

// Without its tiles the board still shows empty cells, and the tiles sit on it seamlessly.
TEST(AssetFiles, BackgroundShowsEmptyCellsUnderTheBoard) {
  Picture background = ReadBmp("fond.bmp", 355, 334);
  ASSERT_FALSE(background.rgb.empty());
  for (const char* set : {"formes", "boules"}) {
    Picture empty = ReadTile(set, "0");
    int worst = 0;
    for (int cell = 0; cell < 12 * 13; ++cell) {
      int left = 5 + 20 * (cell % 12);
      int top = cell < 144 ? 55 + 20 * (cell / 12) : 302;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) worst = std::max(worst, LargestChannelGap(background.At(left + x, top + y), empty.At(x, y)));
    }
    EXPECT_LE(worst, 3) << set;
  }
}

// The program paints each panel value in a white box of its own, up to the right edge:
// those places stay plain white, so no caption lies under a value.
TEST(AssetFiles, PanelValuesFallOnPlainWhite) {
  struct Place {
    const char* value;
    int left, top;
  };
  const Place places[] = {{"score", 255, 83}, {"selection", 255, 128}, {"mode", 255, 175}, {"mode, second word", 265, 200}, {"best score", 265, 275}};
  Picture background = ReadBmp("fond.bmp", 355, 334);
  ASSERT_FALSE(background.rgb.empty());
  for (const Place& place : places) {
    int notWhite = 0;
    for (int y = place.top; y < place.top + 28; ++y)
      for (int x = place.left; x < 355; ++x) notWhite += Luminance(background.At(x, y)) < 250;
    EXPECT_EQ(notWhite, 0) << place.value;
  }
}
