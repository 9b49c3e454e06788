// The system plays sounds from memory, so that it gets exactly the bytes that were checked
// and no path is too long or too foreign for it.
#include <windows.h>
#include <mmsystem.h>

#include "shell/sound.h"
#include "shell/wide_path.h"
#include "wave/wave_file.h"

// The system's sound calls come from winmm.dll, loaded when the game is idle after its first
// paint or at the first sound: as an import, Wine would spend several milliseconds on it
// before the window could show. Only the system's own copy is taken.
using PlaySoundCall = BOOL(WINAPI*)(LPCWSTR, HMODULE, DWORD);
using SndPlaySoundCall = BOOL(WINAPI*)(LPCWSTR, UINT);
static PlaySoundCall systemPlaySound;
static SndPlaySoundCall systemSndPlaySound;

template <typename Call>
static Call SoundCall(HMODULE library, const char* name) {
  return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

bool LoadSoundLibrary() {
  static bool tried;
  if (!tried) {
    tried = true;
    HMODULE library = LoadLibraryExW(L"winmm.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library != nullptr) {
      systemPlaySound = SoundCall<PlaySoundCall>(library, "PlaySoundW");
      systemSndPlaySound = SoundCall<SndPlaySoundCall>(library, "sndPlaySoundW");
    }
  }
  return systemPlaySound != nullptr && systemSndPlaySound != nullptr;
}

// Never freed: a sound may still be playing from it.
static unsigned char soundBytes[SoundBufferSize];
static DWORD soundSize;

SoundFile ReadSound(const char* path) {
  // The sound playing is read from the buffer: it ends before the buffer takes another.
  if (LoadSoundLibrary()) systemSndPlaySound(nullptr, 0);
  soundSize = 0;
  static wchar_t widePath[WidePathSize];
  if (!WidenPath(path, widePath, WidePathSize)) return SoundMissing;
  HANDLE file = CreateFileW(widePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return SoundMissing;
  // Read to the end whatever size the file claims: it may change meanwhile.
  DWORD got = 0;
  while (soundSize < SoundBufferSize &&
         ReadFile(file, soundBytes + soundSize, SoundBufferSize - soundSize, &got, nullptr) && got > 0)
    soundSize += got;
  unsigned char more;
  bool past = soundSize == SoundBufferSize && ReadFile(file, &more, 1, &got, nullptr) && got > 0;
  CloseHandle(file);
  return !past && IsPlayableWave(soundBytes, soundSize) ? SoundReady : SoundUnfit;
}

void PlaySoundFile(const char* path) {
  SoundFile file = ReadSound(path);
  if (!LoadSoundLibrary()) return;
  switch (file) {
    case SoundMissing:
      systemPlaySound(L"SystemDefault", nullptr, SND_ALIAS | SND_ASYNC);
      break;
    case SoundUnfit:
      break;
    case SoundReady:
      systemSndPlaySound(reinterpret_cast<LPCWSTR>(soundBytes), SND_ASYNC | SND_MEMORY);
      break;
  }
}
