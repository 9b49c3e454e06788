// A look at a wave file's bytes before they reach the system's sound code, which trusts them.
#pragma once
#include <cstddef>

// True for a RIFF/WAVE file whose chunks lie within its size bytes, with a PCM format
// chunk of sane size and fields before its data chunk. Reads no byte past size.
bool IsPlayableWave(const unsigned char* bytes, size_t size);
