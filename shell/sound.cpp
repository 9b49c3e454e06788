// The system plays sounds from memory, so that it gets exactly the bytes that were checked
// and no path is too long or too foreign for it.
#include <windows.h>
#include <mmsystem.h>

#include "rules/wave_file.h"
#include "shell/sound.h"
#include "shell/wide_path.h"

// Never freed: a sound may still be playing from it.
static unsigned char soundBytes[SoundBufferSize];
static DWORD soundSize;

SoundFile ReadSound(const char* path) {
  // The sound playing is read from the buffer: it ends before the buffer takes another.
  sndPlaySoundW(nullptr, 0);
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
  switch (ReadSound(path)) {
    case SoundMissing:
      PlaySoundW(L"SystemDefault", nullptr, SND_ALIAS | SND_ASYNC);
      break;
    case SoundUnfit:
      break;
    case SoundReady:
      sndPlaySoundW(reinterpret_cast<LPCWSTR>(soundBytes), SND_ASYNC | SND_MEMORY);
      break;
  }
}
