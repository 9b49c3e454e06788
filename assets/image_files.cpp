#include "image_files.h"

#include <cstdint>

#include "file_bytes.h"

namespace {
const uint32_t kInfoHeaderSize = 40;
const uint32_t kFileHeaderSize = 14;

// cairo keeps premultiplied native-endian 32-bit pixels.
uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  return reinterpret_cast<const uint32_t*>(row)[x];
}

uint32_t RowBytes(int width) { return (static_cast<uint32_t>(width) * 3 + 3) & ~3u; }

void PutInfoHeader(std::string& bytes, int width, int height, uint32_t imageSize) {
  PutU32(bytes, kInfoHeaderSize);
  PutU32(bytes, static_cast<uint32_t>(width));
  PutU32(bytes, static_cast<uint32_t>(height));
  PutU16(bytes, 1);   // planes
  PutU16(bytes, 24);  // bits per pixel
  PutU32(bytes, 0);   // BI_RGB
  PutU32(bytes, imageSize);
  PutU32(bytes, 2835);  // 72 dots per inch
  PutU32(bytes, 2835);
  PutU32(bytes, 0);  // no colour table
  PutU32(bytes, 0);
}

// Rows from the bottom up, blue-green-red, each padded to four bytes.
// Pixels under half coverage come out black, as the icon mask wants them.
void PutColourRows(std::string& bytes, cairo_surface_t* surface) {
  int width = cairo_image_surface_get_width(surface);
  int height = cairo_image_surface_get_height(surface);
  for (int y = height - 1; y >= 0; --y) {
    uint32_t start = static_cast<uint32_t>(bytes.size());
    for (int x = 0; x < width; ++x) {
      uint32_t pixel = PixelAt(surface, x, y);
      uint32_t alpha = pixel >> 24;
      for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t channel = (pixel >> shift) & 0xFF;
        uint32_t straight = alpha < 128 ? 0 : (channel * 255 + alpha / 2) / alpha;
        bytes.push_back(static_cast<char>(straight > 255 ? 255 : straight));
      }
    }
    while (bytes.size() - start < RowBytes(width)) bytes.push_back(0);
  }
}
}  // namespace

bool WriteBmp(const std::string& path, cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  int width = cairo_image_surface_get_width(surface);
  int height = cairo_image_surface_get_height(surface);
  uint32_t imageSize = RowBytes(width) * static_cast<uint32_t>(height);
  std::string bytes = "BM";
  PutU32(bytes, kFileHeaderSize + kInfoHeaderSize + imageSize);
  PutU32(bytes, 0);
  PutU32(bytes, kFileHeaderSize + kInfoHeaderSize);
  PutInfoHeader(bytes, width, height, imageSize);
  PutColourRows(bytes, surface);
  return SaveBytes(path, bytes);
}

bool WriteIcon(const std::string& path, cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int size = 32;
  if (cairo_image_surface_get_width(surface) != size || cairo_image_surface_get_height(surface) != size) return false;
  const uint32_t colourBytes = size * size * 3;
  const uint32_t maskBytes = size * size / 8;  // one bit a pixel, rows already a multiple of four bytes
  const uint32_t imageBytes = kInfoHeaderSize + colourBytes + maskBytes;
  std::string bytes;
  PutU16(bytes, 0);  // reserved
  PutU16(bytes, 1);  // icon
  PutU16(bytes, 1);  // one image
  bytes.push_back(static_cast<char>(size));
  bytes.push_back(static_cast<char>(size));
  bytes.push_back(0);  // no palette
  bytes.push_back(0);
  PutU16(bytes, 1);   // planes
  PutU16(bytes, 24);  // bits per pixel
  PutU32(bytes, imageBytes);
  PutU32(bytes, 6 + 16);  // the image follows the directory and its one entry
  // An icon image counts the colour rows and the mask rows in its height.
  PutInfoHeader(bytes, size, size * 2, colourBytes + maskBytes);
  PutColourRows(bytes, surface);
  for (int y = size - 1; y >= 0; --y) {
    for (int byteIndex = 0; byteIndex < size / 8; ++byteIndex) {
      unsigned char maskByte = 0;
      for (int bit = 0; bit < 8; ++bit) {
        bool transparent = (PixelAt(surface, byteIndex * 8 + bit, y) >> 24) < 128;
        if (transparent) maskByte |= static_cast<unsigned char>(0x80 >> bit);
      }
      bytes.push_back(static_cast<char>(maskByte));
    }
  }
  return SaveBytes(path, bytes);
}

bool WritePng(const std::string& path, cairo_surface_t* surface) {
  return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}
