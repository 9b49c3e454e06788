#include "storage/token_reader.h"

static bool IsSeparator(int c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

void OpenTokens(TokenReader* reader, const char* fileName) {
  // Binary, so that every byte reaches the token rule as it is in the file.
  reader->file = fopen(fileName, "rb");
  reader->ended = reader->file == nullptr;
}

void CloseTokens(TokenReader* reader) {
  if (reader->file != nullptr) fclose(reader->file);
  reader->file = nullptr;
  reader->ended = true;
}

// The first character of the next token, or -1 when there is none.
static int StartToken(TokenReader* reader) {
  if (reader->ended) return -1;
  int c;
  do c = getc(reader->file);
  while (IsSeparator(c));
  if (c == EOF || c == '\0') {
    reader->ended = true;
    return -1;
  }
  return c;
}

// The character after one of a token, or -1 at the token's end.
static int NextTokenChar(TokenReader* reader) {
  if (reader->ended) return -1;
  int c = getc(reader->file);
  if (c == EOF || c == '\0') {
    reader->ended = true;
    return -1;
  }
  return IsSeparator(c) ? -1 : c;
}

void ReadToken(TokenReader* reader, char* out, size_t outSize) {
  size_t length = 0;
  for (int c = StartToken(reader); c != -1; c = NextTokenChar(reader))
    if (length + 1 < outSize) out[length++] = static_cast<char>(c);
  if (outSize > 0) out[length] = '\0';
}

static void SkipRestOfToken(TokenReader* reader) {
  while (NextTokenChar(reader) != -1) {
  }
}

bool ReadNumberToken(TokenReader* reader, int32_t* value) {
  int c = StartToken(reader);
  if (c == -1) return false;
  bool negative = c == '-';
  if (c == '-' || c == '+') c = NextTokenChar(reader);
  if (c < '0' || c > '9') {
    if (c != -1) SkipRestOfToken(reader);
    return false;
  }
  // One past the int range is enough to know the limit; beyond it the digits no longer count.
  const int64_t beyondLimit = int64_t{INT32_MAX} + 2;
  int64_t magnitude = 0;
  for (; c >= '0' && c <= '9'; c = NextTokenChar(reader))
    if (magnitude < beyondLimit) magnitude = magnitude * 10 + (c - '0');
  if (c != -1) SkipRestOfToken(reader);
  if (negative)
    *value = magnitude > -int64_t{INT32_MIN} ? INT32_MIN : static_cast<int32_t>(-magnitude);
  else
    *value = magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
  return true;
}
