#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "storage/high_scores.h"
#include "storage/settings.h"

static std::filesystem::path scratchFolder;

static void RemoveScratchFolder() {
  std::error_code ignored;
  std::filesystem::current_path(scratchFolder.parent_path(), ignored);
  std::filesystem::remove_all(scratchFolder, ignored);
}

void EnterScratchFolder() {
  scratchFolder = std::filesystem::temp_directory_path() / ("gribouk-fuzz-" + std::to_string(getpid()));
  std::error_code failed;
  std::filesystem::create_directories(scratchFolder, failed);
  if (!failed) std::filesystem::current_path(scratchFolder, failed);
  if (failed) Fail("cannot make the scratch folder");
  atexit(RemoveScratchFolder);
}

void WriteFileBytes(const char* fileName, const uint8_t* data, size_t size) {
  FILE* file = fopen(fileName, "wb");
  if (file == nullptr) Fail("cannot write the input file");
  if (size > 0 && fwrite(data, 1, size, file) != size) Fail("cannot write the input file");
  fclose(file);
}

std::string ReadFileBytes(const char* fileName) {
  std::string bytes;
  FILE* file = fopen(fileName, "rb");
  if (file == nullptr) return bytes;
  char buffer[4096];
  size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
  fclose(file);
  return bytes;
}

void StartSettings() {
  settings = Settings{Normal, Shapes, 0, "", ""};
}

void StartTables() {
  normalScores = HighScoreTable{};
  crazyScores = HighScoreTable{};
}

void Fail(const char* what) {
  fprintf(stderr, "finding: %s\n", what);
  abort();
}
