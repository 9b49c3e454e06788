// Pictures at paths the system's picture loader does not take, of MAX_PATH characters or
// more: the file is read whole here and drawn by the system's DIB calls, scaled to the
// size asked.
#pragma once
#include <windows.h>

// A bitmap of width by height from the BMP file open in file, read from its start; null for
// a file that is not a whole uncompressed BMP picture of at most 64 MiB and 32768 pixels a
// side.
HBITMAP DecodePictureFile(HANDLE file, int width, int height);
