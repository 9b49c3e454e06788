// Where the pictures and sounds lie, and bounded path building.
#pragma once
#include <cstddef>

// Room for the longest path the system accepts, 32767 UTF-16 units, in UTF-8 (at most three
// bytes a unit), and the terminator. Paths are UTF-8 throughout; the shell converts them.
constexpr int PathSize = 3 * 32767 + 1;

// The executable's folder followed by "\Data\", and the folder of the tile set in use;
// too big for a stack, like every path buffer.
extern char dataDir[PathSize];
extern char tileDir[PathSize];

// out = folder + fileName, copied as plain text. When the result would not fit in
// outSize bytes (terminator included), out becomes empty and the result is false.
bool JoinPath(char* out, size_t outSize, const char* folder, const char* fileName);

// JoinPath for a file of the data or tile folder: an empty folder is none known (not the
// current directory), which gives no path either.
bool DataFilePath(char* out, size_t outSize, const char* folder, const char* fileName);

// The data folder's wave files: pop sound n (1 or 2) of a destruction, and the fanfare of a
// new high score. No path, as DataFilePath, when no data folder is known or it would not fit.
bool PopSoundPath(char* out, size_t outSize, int popSound);
bool FanfarePath(char* out, size_t outSize);
