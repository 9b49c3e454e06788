/*
 * Builds little-endian fields byte by byte, whatever the machine's order, and writes the result to
 * disk.
 */
#include "file_bytes.h"

#include <cstdio>

void PutU16(std::string& bytes, uint32_t value) {
  bytes.push_back(static_cast<char>(value & 0xFF));
  bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void PutU32(std::string& bytes, uint32_t value) {
  PutU16(bytes, value & 0xFFFF);
  PutU16(bytes, value >> 16);
}

bool SaveBytes(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closes even after a short write; the flush in fclose can fail too.
  return std::fclose(file) == 0 && written;
}
