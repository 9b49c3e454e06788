#include "storage/file_lock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

// The lock file holds nothing and is opened for reading only, so that a read-only one
// still serves.
bool TakeFileLock(FileLock* lock, const char* lockFileName) {
#ifdef _WIN32
  HANDLE file = CreateFileA(lockFileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED whole = {};
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
    CloseHandle(file);
    return false;
  }
  lock->handle = reinterpret_cast<intptr_t>(file);
#else
  int file = open(lockFileName, O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (file < 0) return false;
  int result;
  do result = flock(file, LOCK_EX);
  while (result != 0 && errno == EINTR);
  if (result != 0) {
    close(file);
    return false;
  }
  lock->handle = file;
#endif
  return true;
}

void ReleaseFileLock(FileLock* lock) {
#ifdef _WIN32
  HANDLE file = reinterpret_cast<HANDLE>(lock->handle);
  OVERLAPPED whole = {};
  UnlockFileEx(file, 0, 1, 0, &whole);
  CloseHandle(file);
#else
  flock(static_cast<int>(lock->handle), LOCK_UN);
  close(static_cast<int>(lock->handle));
#endif
}
