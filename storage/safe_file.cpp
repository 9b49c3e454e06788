#include "storage/safe_file.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

static size_t WriteBytes(const void* bytes, size_t length, FILE* file) { return fwrite(bytes, 1, length, file); }

size_t (*safeFileWrite)(const void* bytes, size_t length, FILE* file) = WriteBytes;

// The bytes on the disk before the file's name points at them.
static bool FlushToDisk(FILE* file) {
  if (fflush(file) != 0) return false;
#ifdef _WIN32
  return _commit(_fileno(file)) == 0;
#else
  return fsync(fileno(file)) == 0;
#endif
}

static bool MoveOver(const char* from, const char* to) {
#ifdef _WIN32
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  return rename(from, to) == 0;
#endif
}

bool ReplaceFileContents(const char* fileName, const char* text, size_t length) {
  char temporaryName[FILENAME_MAX];
  int needed = snprintf(temporaryName, sizeof temporaryName, "%s.tmp", fileName);
  if (needed < 0 || static_cast<size_t>(needed) >= sizeof temporaryName) return false;

  FILE* file = fopen(temporaryName, "wb");
  if (file == nullptr) return false;
  bool written = safeFileWrite(text, length, file) == length;
  written = FlushToDisk(file) && written;
  written = fclose(file) == 0 && written;
  if (written && MoveOver(temporaryName, fileName)) return true;
  remove(temporaryName);
  return false;
}
