// What the file fuzzers share: the file as bytes, the records as at program start, and the
// round trip through a save and a load.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

// A fresh current directory for the files, removed at exit; TMPDIR says where.
void EnterScratchFolder();

void WriteFileBytes(const char* fileName, const uint8_t* data, size_t size);
std::string ReadFileBytes(const char* fileName);

void StartSettings();
void StartTables();

// Stops the run as a finding, saying what went wrong.
[[noreturn]] void Fail(const char* what);

// What a save and a load give, twice over: the second time must change nothing.
template <typename Loaded>
struct TwoRoundTrips {
  Loaded first, second;
  bool sameBytes;  // the second save wrote the bytes of the first
};

// Saves what is loaded and loads it back, then does so again, reading the file after each save.
template <typename Loaded>
TwoRoundTrips<Loaded> SaveAndLoadTwice(const char* fileName, void (*save)(), Loaded (*load)()) {
  save();
  std::string firstFile = ReadFileBytes(fileName);
  Loaded first = load();
  save();
  std::string secondFile = ReadFileBytes(fileName);
  Loaded second = load();
  return {std::move(first), std::move(second), firstFile == secondFile};
}
