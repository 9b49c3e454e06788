// Where the pictures and sounds lie, and bounded path building.
#pragma once
#include <cstddef>

constexpr int PathSize = 260;

// The executable's folder followed by "\Data\", and the folder of the tile set in use.
extern char dataDir[PathSize];
extern char tileDir[PathSize];

// out = folder + fileName, copied as plain text. When the result would not fit in
// outSize bytes (terminator included), out becomes empty and the result is false.
bool JoinPath(char* out, size_t outSize, const char* folder, const char* fileName);
