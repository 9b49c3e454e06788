// Any bytes as a wave file: the check before a sound reaches the system reads nothing past
// the end of the file (libFuzzer hands over a buffer of exactly its size).
#include <cstddef>
#include <cstdint>

#include "wave/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IsPlayableWave(data, size);
  return 0;
}
