/*
 * Builds file paths in caller-supplied buffers: the two sound helpers pass through DataFilePath,
 * which refuses an empty folder, to JoinPath's length check.
 */
#include "data_folder/data_folder.h"

#include <cstdio>
#include <cstring>

char dataDir[PathSize];
char tileDir[PathSize];

bool JoinPath(char* out, size_t outSize, const char* folder, const char* fileName) {
  if (outSize == 0) return false;
  size_t folderLength = strlen(folder);
  size_t nameLength = strlen(fileName);
  // Equality fails too, as the terminator needs a byte: 3 + 4 characters need outSize 8.
  if (folderLength + nameLength >= outSize) {
    out[0] = '\0';
    return false;
  }
  memmove(out, folder, folderLength);  // out may be folder itself
  memcpy(out + folderLength, fileName, nameLength + 1);
  return true;
}

bool DataFilePath(char* out, size_t outSize, const char* folder, const char* fileName) {
  if (folder[0] != '\0') return JoinPath(out, outSize, folder, fileName);
  if (outSize > 0) out[0] = '\0';
  return false;
}

bool PopSoundPath(char* out, size_t outSize, int popSound) {
  // Fits any 32-bit int: 5 + 11 + 4 characters and the terminator make 21.
  char fileName[24];
  snprintf(fileName, sizeof fileName, "Gribo%d.wav", popSound);
  return DataFilePath(out, outSize, dataDir, fileName);
}

bool FanfarePath(char* out, size_t outSize) { return DataFilePath(out, outSize, dataDir, "tada.wav"); }
