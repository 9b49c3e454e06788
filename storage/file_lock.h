// A lock that every copy of the game takes around a read-change-save of a shared file.
#pragma once
#include <cstdint>

struct FileLock {
  intptr_t handle;  // the open lock file
};

// Opens (or creates) the lock file and waits until no other process holds its lock.
// False when the lock file cannot be opened: the caller goes on without it.
bool TakeFileLock(FileLock* lock, const char* lockFileName);
void ReleaseFileLock(FileLock* lock);
