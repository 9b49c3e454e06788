// The program's text is code page 1252; the page's is UTF-8.
#pragma once
#include <cstddef>

// Both write at most outSize - 1 bytes and a terminator, cutting at a whole character.
// A character that code page 1252 lacks becomes '?', as the platform's ANSI calls make it.
void Cp1252ToUtf8(const char* text, char* out, size_t outSize);
void Utf8ToCp1252(const char* text, char* out, size_t outSize);
