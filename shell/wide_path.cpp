#include "shell/wide_path.h"

#include <windows.h>

#include <cwchar>

static bool StartsWith(const wchar_t* text, const wchar_t* start) {
  return wcsncmp(text, start, wcslen(start)) == 0;
}

// The "\\?\" form of a whole path: a drive path gets the prefix, a share path
// "\\server\share\..." becomes "\\?\UNC\server\share\..."; other forms stay as they are.
static bool LongForm(const wchar_t* path, wchar_t* out, int outCount) {
  const wchar_t* rest = path;
  const wchar_t* prefix = L"";
  if (StartsWith(path, L"\\\\?\\")) {
    rest = path + 4;
    prefix = L"\\\\?\\";
  } else if (path[0] != L'\0' && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) {
    prefix = L"\\\\?\\";
  } else if ((path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/') &&
             path[2] != L'.' && path[2] != L'?') {
    rest = path + 2;
    prefix = L"\\\\?\\UNC\\";
  } else {
    return wcslen(path) < static_cast<size_t>(outCount) && wcscpy(out, path) != nullptr;
  }
  int length = static_cast<int>(wcslen(prefix));
  if (length >= outCount) return false;
  wcscpy(out, prefix);
  for (; *rest != L'\0'; rest++) {
    bool separator = *rest == L'\\' || *rest == L'/';
    if (separator && out[length - 1] == L'\\') continue;  // the prefix ends in one
    if (length + 1 >= outCount) return false;
    out[length++] = separator ? L'\\' : *rest;
  }
  out[length] = L'\0';
  return true;
}

bool WidenPath(const char* path, wchar_t* out, int outCount) {
  if (outCount <= 0) return false;
  static wchar_t whole[WidePathSize];
  int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, whole, WidePathSize);
  bool done = units > 0 && (units <= MAX_PATH ? units <= outCount && wcscpy(out, whole) != nullptr
                                              : LongForm(whole, out, outCount));
  if (!done) out[0] = L'\0';
  return done;
}

bool NarrowPath(const wchar_t* text, char* out, int outSize) {
  if (outSize <= 0) return false;
  int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, out, outSize, nullptr, nullptr);
  if (bytes == 0) out[0] = '\0';
  return bytes != 0;
}
