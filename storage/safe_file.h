// Rewrites a whole file so that a failed save never costs the previous one.
#pragma once
#include <cstddef>
#include <cstdio>

// Writes text to a temporary file beside fileName, then puts it in fileName's place in
// one step. On any failure the old file stays as it was and no temporary file is left.
// An existing file that this process may not write is not replaced. The temporary file
// has a name of its own, "<fileName>.<process id>-<try>.tmp", made new; such files left by
// a save that never ended are removed by the next save of fileName, never a file that a
// link at such a name leads to.
bool ReplaceFileContents(const char* fileName, const char* text, size_t length);

// How the bytes reach the temporary file: fwrite, unless a test breaks it on purpose.
extern size_t (*safeFileWrite)(const void* bytes, size_t length, FILE* file);
