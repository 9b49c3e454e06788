// A small wave file and every field of its header damaged in turn, for the sound checks
// natively and through the program's own call under Wine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// 8-bit mono PCM at 8000 Hz: the format chunk at 12, its fields from 20, the data chunk at 36.
std::string GoodWave(size_t samples = 800);

// value, little-endian, over size bytes of bytes from at.
void PutLittleEndian(std::string& bytes, size_t at, uint32_t value, int size);

struct WaveDamage {
  const char* what;
  std::string bytes;
};
// GoodWave() with one header field damaged, chunk sizes of 2 GiB and more among them, and
// with its chunks out of order.
std::vector<WaveDamage> DamagedWaves();
