// The pictures of the Data folder, each kept decoded between paints while its file is
// provably the one it was read from.
#pragma once
#include <windows.h>

#include <cstdint>

// Rows bottom first, as in a bitmap file; one 32-bit pixel 0x00RRGGBB each.
struct Picture {
  int width;
  int height;
  const uint32_t* pixels;
  uint64_t read;  // which read of a file gave the pixels: no two reads give the same
};

// How a Picture's pixels are laid out, for the calls that read or draw them.
BITMAPINFO PictureLayout(int width, int height);

// The picture of folder + fileName, scaled to width by height as LoadImage scales; null
// when the file is missing or cannot be read. Every call asks the file system for the file's
// size, last-write time and change time, and reads the file again unless all three are as
// they were at the read the kept picture came from. The result is good until the next call.
const Picture* GetPicture(const char* folder, const char* fileName, int width, int height);
