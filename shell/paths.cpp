// Where the executable, its data folder and the tile folder in use lie.
#include <windows.h>

#include <cstring>

#include "data_folder/data_folder.h"
#include "shell/shell.h"
#include "shell/start_up.h"
#include "shell/wide_path.h"

void GetModuleDir(char* buffer, int size) {
  if (size <= 0) return;
  static wchar_t module[WidePathSize];
  DWORD length = GetModuleFileNameW(nullptr, module, WidePathSize);
  // A path cut to fit would name some other folder: better none at all.
  if (length == 0 || length >= static_cast<DWORD>(WidePathSize) || !NarrowPath(module, buffer, size)) {
    buffer[0] = '\0';
    return;
  }
  char* lastBackslash = strrchr(buffer, '\\');
  if (lastBackslash != nullptr) {
    *lastBackslash = '\0';
  } else {
    buffer[0] = '\0';
  }
}

void AppendDataFolder() {
  // Without the executable's folder, "\Data\" alone would name the root of the current drive.
  if (dataDir[0] == '\0') return;
  JoinPath(dataDir, sizeof dataDir, dataDir, "\\Data\\");
}
