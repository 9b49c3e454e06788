#include "tests/support/damaged_waves.h"

void PutLittleEndian(std::string& bytes, size_t at, uint32_t value, int size) {
  for (int i = 0; i < size; i++) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string GoodWave(size_t samples) {
  std::string bytes = "RIFF....WAVEfmt ";
  bytes += std::string("\x10\0\0\0\x01\0\x01\0\x40\x1F\0\0\x40\x1F\0\0\x01\0\x08\0", 20);
  bytes += "data....";
  bytes += std::string(samples, '\x80');
  PutLittleEndian(bytes, 4, static_cast<uint32_t>(bytes.size() - 8), 4);
  PutLittleEndian(bytes, 40, static_cast<uint32_t>(samples), 4);
  return bytes;
}

std::vector<WaveDamage> DamagedWaves() {
  const uint32_t riffSize = static_cast<uint32_t>(GoodWave().size() - 8);
  struct Field {
    const char* what;
    size_t at;
    uint32_t value;
    int size;  // 2 or 4 bytes
  } fields[] = {
      {"RIFF id", 0, 0x58464952, 4},  // "RIFX"
      {"RIFF size 2 GiB", 4, 0x80000000u, 4},
      {"RIFF size all ones", 4, 0xFFFFFFFFu, 4},
      {"RIFF size past the end", 4, riffSize + 1, 4},
      {"RIFF size too small for WAVE", 4, 3, 4},
      {"RIFF size ending inside the format", 4, 20, 4},
      {"WAVE id", 8, 0x20495641, 4},  // "AVI "
      {"format id", 12, 0x00746D66, 4},
      {"format size 0x80000010", 16, 0x80000010u, 4},
      {"format size 2 GiB", 16, 0x80000000u, 4},
      {"format size all ones", 16, 0xFFFFFFFFu, 4},
      {"format size 0", 16, 0, 4},
      {"format size 14", 16, 14, 4},
      {"format size past its sane size", 16, 42, 4},
      {"format tag 0", 20, 0, 2},
      {"format tag ADPCM", 20, 2, 2},
      {"format tag extensible", 20, 0xFFFE, 2},
      {"no channel", 22, 0, 2},
      {"three channels", 22, 3, 2},
      {"rate 0", 24, 0, 4},
      {"rate 999", 24, 999, 4},
      {"rate 192001", 24, 192001, 4},
      {"rate all ones", 24, 0xFFFFFFFFu, 4},
      {"bytes a second 0", 28, 0, 4},
      {"bytes a second off by one", 28, 8001, 4},
      {"bytes a second all ones", 28, 0xFFFFFFFFu, 4},
      {"block align 0", 32, 0, 2},
      {"block align 2", 32, 2, 2},
      {"bits 0", 34, 0, 2},
      {"bits 12", 34, 12, 2},
      {"bits 32", 34, 32, 2},
      {"data id", 36, 0x00746164, 4},
      {"data size 2 GiB", 40, 0x80000000u, 4},
      {"data size all ones", 40, 0xFFFFFFFFu, 4},
      {"data size past the end", 40, 801, 4},
  };
  std::vector<WaveDamage> damages;
  for (const Field& field : fields) {
    std::string bytes = GoodWave();
    PutLittleEndian(bytes, field.at, field.value, field.size);
    damages.push_back({field.what, bytes});
  }
  const std::string good = GoodWave();
  damages.push_back({"data before the format", good.substr(0, 12) + good.substr(36) + good.substr(12, 24)});
  std::string twoFormats = good;
  twoFormats.insert(36, good.substr(12, 24));
  PutLittleEndian(twoFormats, 4, static_cast<uint32_t>(twoFormats.size() - 8), 4);
  damages.push_back({"two format chunks", twoFormats});
  return damages;
}
