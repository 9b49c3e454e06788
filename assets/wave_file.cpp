#include "wave_file.h"

#include <cmath>
#include <cstdint>

#include "file_bytes.h"

bool WriteWave(const std::string& path, const std::vector<double>& samples) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size()) * 2;
  std::string bytes = "RIFF";
  PutU32(bytes, 36 + dataBytes);
  bytes += "WAVEfmt ";
  PutU32(bytes, 16);  // size of the format chunk
  PutU16(bytes, 1);   // PCM
  PutU16(bytes, 1);   // mono
  PutU32(bytes, kSampleRate);
  PutU32(bytes, kSampleRate * 2);  // bytes a second
  PutU16(bytes, 2);                // bytes a frame
  PutU16(bytes, 16);               // bits a sample
  bytes += "data";
  PutU32(bytes, dataBytes);
  for (double sample : samples) {
    double scaled = std::lround(sample * 32767.0);
    if (scaled > 32767) scaled = 32767;
    if (scaled < -32767) scaled = -32767;
    PutU16(bytes, static_cast<uint32_t>(static_cast<int16_t>(scaled)) & 0xFFFF);
  }
  return SaveBytes(path, bytes);
}
