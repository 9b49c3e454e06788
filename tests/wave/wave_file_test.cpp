#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/damaged_waves.h"
#include "wave/wave_file.h"

namespace {

// Checked from a buffer of exactly its size, so that the sanitizers see any read past it.
bool Playable(const std::string& bytes) {
  std::vector<unsigned char> exact(bytes.begin(), bytes.end());
  return IsPlayableWave(exact.data(), exact.size());
}

TEST(IsPlayableWave, AcceptsPcmWavesOfEveryUsualShape) {
  std::string stereo = GoodWave(1000);
  PutLittleEndian(stereo, 22, 2, 2);
  PutLittleEndian(stereo, 24, 44100, 4);
  PutLittleEndian(stereo, 28, 44100 * 4, 4);
  PutLittleEndian(stereo, 32, 4, 2);
  PutLittleEndian(stereo, 34, 16, 2);
  std::string withExtraSize = GoodWave();  // an 18-byte format chunk, no extra bytes
  withExtraSize.insert(36, std::string(2, '\0'));
  PutLittleEndian(withExtraSize, 16, 18, 4);
  PutLittleEndian(withExtraSize, 4, static_cast<uint32_t>(withExtraSize.size() - 8), 4);
  std::string listFirst = GoodWave();  // an odd-sized chunk, padded, before the format
  listFirst.insert(12, std::string("LIST\x03\0\0\0abc\0", 12));
  PutLittleEndian(listFirst, 4, static_cast<uint32_t>(listFirst.size() - 8), 4);
  for (const std::string& wave : {GoodWave(), GoodWave(0), stereo, withExtraSize, listFirst,
                                  GoodWave() + "trailing bytes past the RIFF chunk"})
    EXPECT_TRUE(Playable(wave)) << wave.size();
}

// Every field of the header damaged in turn, chunk sizes of 2 GiB and more among them.
TEST(IsPlayableWave, RefusesEveryDamagedHeaderField) {
  for (const WaveDamage& damage : DamagedWaves()) EXPECT_FALSE(Playable(damage.bytes)) << damage.what;
}

// A file cut anywhere, as one read while it is written or shortened.
TEST(IsPlayableWave, RefusesEveryShortenedFile) {
  const std::string wave = GoodWave(10);
  for (size_t size = 0; size < wave.size(); size++)
    EXPECT_FALSE(Playable(wave.substr(0, size))) << size;
  EXPECT_TRUE(Playable(wave));
}

}  // namespace
