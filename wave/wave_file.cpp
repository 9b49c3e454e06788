#include "wave/wave_file.h"

#include <cstdint>
#include <cstring>

static uint32_t LittleEndian32(const unsigned char* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

static uint32_t LittleEndian16(const unsigned char* bytes) { return bytes[0] | bytes[1] << 8; }

// A chunk size of 2 GiB or more is taken as negative by some readers.
constexpr uint32_t LargestChunk = 0x7FFFFFFF;

// Plain PCM, one or two channels of 8 or 16 bits, whose derived fields agree.
static bool IsSanePcmFormat(const unsigned char* format, uint32_t size) {
  if (size < 16 || size > 40) return false;
  if (size >= 18 && 18 + LittleEndian16(format + 16) > size) return false;  // the extra bytes
  uint32_t tag = LittleEndian16(format);
  uint32_t channels = LittleEndian16(format + 2);
  uint32_t samplesPerSecond = LittleEndian32(format + 4);
  uint32_t bytesPerSecond = LittleEndian32(format + 8);
  uint32_t blockAlign = LittleEndian16(format + 12);
  uint32_t bitsPerSample = LittleEndian16(format + 14);
  return tag == 1 && (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
         samplesPerSecond >= 1000 && samplesPerSecond <= 192000 &&
         blockAlign == channels * bitsPerSample / 8 && bytesPerSecond == samplesPerSecond * blockAlign;
}

bool IsPlayableWave(const unsigned char* bytes, size_t size) {
  if (size < 12 || memcmp(bytes, "RIFF", 4) != 0 || memcmp(bytes + 8, "WAVE", 4) != 0) return false;
  uint32_t riffSize = LittleEndian32(bytes + 4);
  if (riffSize > LargestChunk || riffSize < 4 || riffSize > size - 8) return false;
  const size_t end = 8 + static_cast<size_t>(riffSize);
  bool formatSeen = false;
  // Chunks follow one another from offset 12, each padded to an even size.
  for (size_t at = 12; at <= end && end - at >= 8;) {
    uint32_t chunkSize = LittleEndian32(bytes + at + 4);
    if (chunkSize > LargestChunk || chunkSize > end - at - 8) return false;
    if (memcmp(bytes + at, "fmt ", 4) == 0) {
      if (formatSeen || !IsSanePcmFormat(bytes + at + 8, chunkSize)) return false;
      formatSeen = true;
    } else if (memcmp(bytes + at, "data", 4) == 0) {
      return formatSeen;  // the system reads no further
    }
    at += 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1);
  }
  return false;
}
