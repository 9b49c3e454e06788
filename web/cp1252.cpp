#include "web/cp1252.h"

#include <cstdint>

// 0x80 to 0x9F; 0 where code page 1252 has no character. Every other byte is Latin-1.
static const uint16_t HighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

static uint32_t CodePointOf(unsigned char byte) {
  if (byte < 0x80 || byte > 0x9F) return byte;
  uint32_t mapped = HighControls[byte - 0x80];
  return mapped != 0 ? mapped : byte;  // the five holes pass through, as the platform maps them
}

static int ByteOf(uint32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
  for (int i = 0; i < 32; i++)
    if (CodePointOf(static_cast<unsigned char>(0x80 + i)) == codePoint) return 0x80 + i;
  return '?';
}

void Cp1252ToUtf8(const char* text, char* out, size_t outSize) {
  if (outSize == 0) return;
  size_t length = 0;
  for (const char* c = text; *c != '\0'; c++) {
    uint32_t point = CodePointOf(static_cast<unsigned char>(*c));
    char encoded[3];
    size_t size;
    if (point < 0x80) {
      encoded[0] = static_cast<char>(point);
      size = 1;
    } else if (point < 0x800) {
      encoded[0] = static_cast<char>(0xC0 | point >> 6);
      encoded[1] = static_cast<char>(0x80 | (point & 0x3F));
      size = 2;
    } else {
      encoded[0] = static_cast<char>(0xE0 | point >> 12);
      encoded[1] = static_cast<char>(0x80 | (point >> 6 & 0x3F));
      encoded[2] = static_cast<char>(0x80 | (point & 0x3F));
      size = 3;
    }
    if (length + size >= outSize) break;
    for (size_t i = 0; i < size; i++) out[length++] = encoded[i];
  }
  out[length] = '\0';
}

// The code point that starts at *c, moving c past it; a malformed sequence gives '?'.
static uint32_t NextCodePoint(const unsigned char*& c) {
  unsigned char lead = *c++;
  if (lead < 0x80) return lead;
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0) return '?';
  uint32_t point = lead & (0x3F >> more);
  for (int i = 0; i < more; i++) {
    if ((*c & 0xC0) != 0x80) return '?';
    point = point << 6 | (*c++ & 0x3F);
  }
  return point;
}

void Utf8ToCp1252(const char* text, char* out, size_t outSize) {
  if (outSize == 0) return;
  size_t length = 0;
  const unsigned char* c = reinterpret_cast<const unsigned char*>(text);
  while (*c != '\0' && length + 1 < outSize) out[length++] = static_cast<char>(ByteOf(NextCodePoint(c)));
  out[length] = '\0';
}
