#include "web/record_text.h"

#include <cstdio>

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool ParseRecordText(const char* text, GameRecord* record) {
  const char* c = text;
  uint64_t deal = 0;
  int digits = 0;
  for (; *c >= '0' && *c <= '9'; c++) {
    if (++digits > 10) return false;
    deal = deal * 10 + static_cast<uint64_t>(*c - '0');
  }
  if (digits == 0 || deal > UINT32_MAX || *c++ != ' ') return false;
  if (*c != '0' && *c != '1') return false;
  GameMode mode = *c++ == '1' ? CrazyShift : Normal;
  if (*c++ != ' ') return false;
  int count = 0;
  while (*c != '\0' && *c != ' ') {
    int high = HexDigit(c[0]);
    int low = high < 0 ? -1 : HexDigit(c[1]);
    if (low < 0 || count == MostRecordedActions) return false;
    record->actions[count++] = static_cast<uint8_t>(high * 16 + low);
    c += 2;
  }
  const bool hintUsed = *c == ' ';
  if (hintUsed && (c[1] != 'h' || c[2] != '\0')) return false;
  record->deal = static_cast<uint32_t>(deal);
  record->mode = mode;
  record->hintUsed = hintUsed;
  record->actionCount = count;
  return true;
}

void FormatRecordText(const GameRecord& record, char* out) {
  int length = snprintf(out, RecordTextSize, "%u %d ", static_cast<unsigned>(record.deal), record.mode == CrazyShift ? 1 : 0);
  static const char digits[] = "0123456789abcdef";
  for (int i = 0; i < record.actionCount; i++) {
    out[length++] = digits[record.actions[i] >> 4];
    out[length++] = digits[record.actions[i] & 15];
  }
  if (record.hintUsed) {
    out[length++] = ' ';
    out[length++] = 'h';
  }
  out[length] = '\0';
}
