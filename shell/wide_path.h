// The core keeps paths in UTF-8; the system's file calls take them in UTF-16.
#pragma once

// Enough for the longest path the system accepts, 32767 UTF-16 units, and the terminator.
constexpr int WidePathSize = 32768;

// out = path in UTF-16, for the wide file calls. A path of MAX_PATH characters or more
// takes the "\\?\" form that lifts that limit; as the system then leaves the path as it
// is, runs of separators become one backslash. False, out empty, for text that is not
// UTF-8 or a result that would not fit in outCount units.
bool WidenPath(const char* path, wchar_t* out, int outCount);

// out = text in UTF-8; false, out empty, for text that is not UTF-16 or does not fit in
// outSize bytes.
bool NarrowPath(const wchar_t* text, char* out, int outSize);
