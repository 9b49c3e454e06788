// What both fuzzers share: the file as bytes, and the records as at program start.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A fresh current directory for the files, removed at exit; TMPDIR says where.
void EnterScratchFolder();

void WriteFileBytes(const char* fileName, const uint8_t* data, size_t size);
std::string ReadFileBytes(const char* fileName);

void StartSettings();
void StartTables();

// Stops the run as a finding, saying what went wrong.
[[noreturn]] void Fail(const char* what);
