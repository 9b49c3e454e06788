#include "storage/settings.h"

// 0xA4 (the currency sign of code page 1252) stands for a space in the files.
constexpr char StoredSpace = '\xA4';

void EncodeName(char* name) {
  for (char* c = name; *c != '\0'; c++)
    if (*c == ' ') *c = StoredSpace;
}

void DecodeName(char* name) {
  for (char* c = name; *c != '\0'; c++)
    if (*c == StoredSpace) *c = ' ';
}
