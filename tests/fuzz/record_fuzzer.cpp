// Any text as the page's stored game record: reading it never misbehaves, and a record read
// is written back as a text that reads as the same record.
#include <cstring>
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "web/record_text.h"

static bool Same(const GameRecord& a, const GameRecord& b) {
  return a.deal == b.deal && a.mode == b.mode && a.hintUsed == b.hintUsed && a.actionCount == b.actionCount &&
         memcmp(a.actions, b.actions, static_cast<size_t>(a.actionCount)) == 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // the page hands over a terminated string
  static GameRecord read, again;
  if (!ParseRecordText(text.c_str(), &read)) return 0;
  static char written[RecordTextSize];
  FormatRecordText(read, written);
  if (strlen(written) >= RecordTextSize) Fail("written past its size");
  if (!ParseRecordText(written, &again) || !Same(read, again)) Fail("the written record does not read as the same");
  return 0;
}
