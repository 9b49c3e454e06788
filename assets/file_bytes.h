// Little-endian fields of the Windows file formats, gathered in memory then saved whole.
#pragma once
#include <cstdint>
#include <string>

void PutU16(std::string& bytes, uint32_t value);
void PutU32(std::string& bytes, uint32_t value);
// False when the file cannot be written in full.
bool SaveBytes(const std::string& path, const std::string& bytes);
