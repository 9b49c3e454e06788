#include "storage/safe_file.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cwchar>
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

static size_t WriteBytes(const void* bytes, size_t length, FILE* file) { return fwrite(bytes, 1, length, file); }

size_t (*safeFileWrite)(const void* bytes, size_t length, FILE* file) = WriteBytes;

// Names taken by something that cannot be removed are passed over, up to this many.
static const int TemporaryNameTries = 100;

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

// A rename needs only the folder: a file the player may not write is kept from being
// replaced by opening it for writing first, without changing it.
static bool MayRewrite(const char* fileName) {
#ifdef _WIN32
  // Read-only is the player's word, even where the system would let this user write
  // (Wine run by root opens such a file for writing all the same).
  DWORD attributes = GetFileAttributesA(fileName);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  HANDLE file = CreateFileA(fileName, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  CloseHandle(file);
#else
  // Non-blocking, so that a pipe planted at the name cannot hold the game.
  int file = open(fileName, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return errno == ENOENT;
  close(file);
#endif
  return true;
}

static unsigned long long CurrentProcessId() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<unsigned long long>(getpid());
#endif
}

static bool ProcessIsRunning(unsigned long long id) {
  if (id == CurrentProcessId()) return false;  // this process is not saving that file now
#ifdef _WIN32
  if (id > 0xFFFFFFFFull) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD exitCode = 0;
  bool running = GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
  CloseHandle(process);
  return running;
#else
  if (id == 0 || id > 0x7FFFFFFFull) return false;
  return kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
#endif
}

// Reads one to ten decimal digits.
static bool ReadDigits(const char** text, unsigned long long* value) {
  int count = 0;
  *value = 0;
  for (; **text >= '0' && **text <= '9' && count < 10; ++*text, count++) *value = *value * 10 + (**text - '0');
  return count > 0;
}

// The temporary name of a save of baseName: "<baseName>.<process id>-<try>.tmp", exactly.
static bool IsTemporaryName(const char* entryName, const char* baseName, unsigned long long* processId) {
  size_t baseLength = strlen(baseName);
  if (strncmp(entryName, baseName, baseLength) != 0 || entryName[baseLength] != '.') return false;
  const char* rest = entryName + baseLength + 1;
  unsigned long long attempt;
  if (!ReadDigits(&rest, processId) || *rest++ != '-' || !ReadDigits(&rest, &attempt)) return false;
  return strcmp(rest, ".tmp") == 0;
}

static bool IsSeparator(char c) {
#ifdef _WIN32
  if (c == '\\' || c == ':') return true;
#endif
  return c == '/';
}

#ifdef _WIN32
// The path an open handle stands for, links resolved.
static bool FinalPath(HANDLE handle, wchar_t* path, DWORD size) {
  DWORD length = GetFinalPathNameByHandleW(handle, path, size, FILE_NAME_NORMALIZED);
  return length > 0 && length < size;
}

// Whether the open file is the plain file `name` of the open folder itself. Wine opens a
// symbolic link as the file it leads to, even with FILE_FLAG_OPEN_REPARSE_POINT, and
// deleting it deletes that file: only a final path equal to the folder's own with this
// name shows the name is no link.
static bool IsPlainFileOf(HANDLE folder, HANDLE file, const char* name) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
    return false;
  static wchar_t expected[32768], actual[32768];
  const DWORD size = sizeof expected / sizeof expected[0];
  if (!FinalPath(folder, expected, size - 1) || !FinalPath(file, actual, size)) return false;
  size_t length = wcslen(expected);
  if (expected[length - 1] != L'\\') expected[length++] = L'\\';
  if (MultiByteToWideChar(CP_ACP, 0, name, -1, expected + length, static_cast<int>(size - length)) == 0) return false;
  // Exactly, case included: under Wine a name that differs only in case is another file.
  return wcscmp(expected, actual) == 0;
}

// Deletes the leftover at path, whose name starts after its folder's folderLength
// characters, only if it is a plain file of that folder. It is deleted through the handle
// that was checked, so that the name cannot be changed in between.
static void RemoveIfPlainFile(const char* path, int folderLength) {
  char folderPath[FILENAME_MAX];
  int needed = snprintf(folderPath, sizeof folderPath, "%.*s.", folderLength, path);
  if (needed < 0 || static_cast<size_t>(needed) >= sizeof folderPath) return;
  const DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE folder =
      CreateFileA(folderPath, FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return;
  HANDLE file = CreateFileA(path, DELETE | FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    FILE_DISPOSITION_INFO disposition = {TRUE};
    if (IsPlainFileOf(folder, file, path + folderLength))
      SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
    CloseHandle(file);
  }
  CloseHandle(folder);
}
#endif

// A temporary file whose save never ended (the game was killed between writing and
// moving) is removed by the next save of the same file; one of a save still under way in
// another copy of the game is left alone.
static void RemoveLeftovers(const char* fileName) {
  const char* baseName = fileName;
  for (const char* c = fileName; *c != '\0'; c++)
    if (IsSeparator(*c)) baseName = c + 1;
  const int folderLength = static_cast<int>(baseName - fileName);
  char path[FILENAME_MAX];
#ifdef _WIN32
  int needed = snprintf(path, sizeof path, "%.*s%s.*-*.tmp", folderLength, fileName, baseName);
  if (needed < 0 || static_cast<size_t>(needed) >= sizeof path) return;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    unsigned long long processId;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsTemporaryName(found.cFileName, baseName, &processId) ||
        ProcessIsRunning(processId))
      continue;
    needed = snprintf(path, sizeof path, "%.*s%s", folderLength, fileName, found.cFileName);
    if (needed >= 0 && static_cast<size_t>(needed) < sizeof path) RemoveIfPlainFile(path, folderLength);
  } while (FindNextFileA(search, &found));
  FindClose(search);
#else
  int needed = snprintf(path, sizeof path, "%.*s", folderLength, fileName);
  if (needed < 0 || static_cast<size_t>(needed) >= sizeof path) return;
  DIR* folder = opendir(folderLength > 0 ? path : ".");
  if (folder == nullptr) return;
  while (const dirent* entry = readdir(folder)) {
    unsigned long long processId;
    if (!IsTemporaryName(entry->d_name, baseName, &processId) || ProcessIsRunning(processId)) continue;
    needed = snprintf(path, sizeof path, "%.*s%s", folderLength, fileName, entry->d_name);
    if (needed >= 0 && static_cast<size_t>(needed) < sizeof path) unlink(path);  // a link itself, never its target
  }
  closedir(folder);
#endif
}

// Creates the file only if nothing has that name, a link included. *nameTaken tells that
// something had it, so that another name may be tried.
static FILE* CreateNewFile(const char* name, bool* nameTaken) {
#ifdef _WIN32
  HANDLE handle = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    *nameTaken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    return nullptr;
  }
  int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    DeleteFileA(name);
    return nullptr;
  }
  FILE* file = _fdopen(descriptor, "wb");
  if (file == nullptr) _close(descriptor);
#else
  int descriptor = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    *nameTaken = errno == EEXIST || errno == ELOOP;
    return nullptr;
  }
  FILE* file = fdopen(descriptor, "wb");
  if (file == nullptr) close(descriptor);
#endif
  if (file == nullptr) remove(name);
  return file;
}

bool ReplaceFileContents(const char* fileName, const char* text, size_t length) {
  if (!MayRewrite(fileName)) return false;
  RemoveLeftovers(fileName);

  // A name of this save's own, never an existing file or a link that leads elsewhere.
  char temporaryName[FILENAME_MAX];
  FILE* file = nullptr;
  for (int attempt = 0; file == nullptr; attempt++) {
    if (attempt == TemporaryNameTries) return false;
    int needed = snprintf(temporaryName, sizeof temporaryName, "%s.%llu-%d.tmp", fileName, CurrentProcessId(), attempt);
    if (needed < 0 || static_cast<size_t>(needed) >= sizeof temporaryName) return false;
    bool nameTaken = false;
    file = CreateNewFile(temporaryName, &nameTaken);
    if (file == nullptr && !nameTaken) return false;
  }

  bool written = safeFileWrite(text, length, file) == length;
  written = FlushToDisk(file) && written;
  written = fclose(file) == 0 && written;
  if (written && MoveOver(temporaryName, fileName)) return true;
  remove(temporaryName);
  return false;
}
