#include "shell/picture_file.h"

#include <cstdint>
#include <vector>

static uint32_t LittleEndian(const unsigned char* bytes, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; i--) value = value << 8 | bytes[i];
  return value;
}

constexpr LONGLONG LargestPictureFile = 64 << 20;
constexpr int64_t LargestSide = 32768;

// Where the parts of a BMP file lie: its header with the colour table, from offset 14 to
// tableEnd, and its pixels, from pixels on.
struct PictureLayout {
  size_t tableEnd;
  size_t pixels;
  int width, height;
};

// False for a file any part of which the system would read past its end, or that is not
// an uncompressed BMP picture.
static bool FindLayout(const std::vector<unsigned char>& bytes, PictureLayout* layout) {
  const size_t size = bytes.size();
  if (size < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const unsigned char* header = bytes.data() + 14;
  const uint32_t headerSize = LittleEndian(header, 4);
  int64_t width, height, planes, bitCount, colours = 0, entrySize = 4, masks = 0;
  if (headerSize == 12) {  // the old form, with three-byte colour entries
    width = LittleEndian(header + 4, 2);
    height = LittleEndian(header + 6, 2);
    planes = LittleEndian(header + 8, 2);
    bitCount = LittleEndian(header + 10, 2);
    entrySize = 3;
  } else {
    if (headerSize < 40 || headerSize > 124 || headerSize > size - 14) return false;
    width = static_cast<int32_t>(LittleEndian(header + 4, 4));
    height = static_cast<int32_t>(LittleEndian(header + 8, 4));  // negative: top row first
    planes = LittleEndian(header + 12, 2);
    bitCount = LittleEndian(header + 14, 2);
    uint32_t compression = LittleEndian(header + 16, 4);
    colours = LittleEndian(header + 32, 4);
    if (compression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32)) {
      if (headerSize == 40) masks = 12;
    } else if (compression != BI_RGB) {
      return false;
    }
  }
  if (height < 0) height = -height;
  if (planes != 1 || width <= 0 || width > LargestSide || height == 0 || height > LargestSide)
    return false;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
      bitCount != 32)
    return false;
  if (bitCount <= 8 && (colours == 0 || colours > (int64_t{1} << bitCount)))
    colours = int64_t{1} << bitCount;
  const int64_t tableEnd = 14 + headerSize + masks + colours * entrySize;
  const int64_t offset = LittleEndian(bytes.data() + 10, 4);
  const int64_t pixelBytes = (width * bitCount + 31) / 32 * 4 * height;
  if (tableEnd > static_cast<int64_t>(size) || offset < 14 + headerSize ||
      offset + pixelBytes > static_cast<int64_t>(size))
    return false;
  *layout = {static_cast<size_t>(tableEnd), static_cast<size_t>(offset), static_cast<int>(width),
             static_cast<int>(height)};
  return true;
}

HBITMAP DecodePictureFile(HANDLE file, int width, int height) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size) || size.QuadPart > LargestPictureFile ||
      SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
    return nullptr;
  std::vector<unsigned char> bytes(static_cast<size_t>(size.QuadPart));
  DWORD got = 0;
  if (!bytes.empty() &&
      (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
       got != bytes.size()))
    return nullptr;  // changed meanwhile
  PictureLayout layout;
  if (!FindLayout(bytes, &layout)) return nullptr;
  // The header and colour table in a buffer of their own, aligned as the system wants them.
  std::vector<unsigned char> info(bytes.begin() + 14, bytes.begin() + layout.tableEnd);
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  SetStretchBltMode(dc, COLORONCOLOR);  // a colour picture: whole pixels, not blended ones
  StretchDIBits(dc, 0, 0, width, height, 0, 0, layout.width, layout.height,
                bytes.data() + layout.pixels, reinterpret_cast<const BITMAPINFO*>(info.data()),
                DIB_RGB_COLORS, SRCCOPY);
  SelectObject(dc, previous);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return bitmap;
}
