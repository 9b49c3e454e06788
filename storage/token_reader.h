// Reads a file of whitespace-separated tokens, as both game files are read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct TokenReader {
  FILE* file;  // null when the file did not open
  bool ended;  // end of file, a read error or a NUL byte: every later token is empty
};

// A file that cannot be opened gives only empty tokens.
void OpenTokens(TokenReader* reader, const char* fileName);
void CloseTokens(TokenReader* reader);

// The next token, cut to outSize - 1 characters; the rest of a longer token is skipped.
void ReadToken(TokenReader* reader, char* out, size_t outSize);

// The next token; true when it begins with a decimal number (optional sign, then digits),
// whose value goes to *value, held to the nearest limit of a 32-bit int.
bool ReadNumberToken(TokenReader* reader, int32_t* value);
