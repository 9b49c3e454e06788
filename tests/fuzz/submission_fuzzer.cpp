// Any bytes as the body of a submission: reading never misbehaves, and what it reads is what
// the same fields written again read as.
#include <nlohmann/json.hpp>

#include "server/submission.h"
#include "server/wire_record.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  std::vector<uint8_t> actions;
  std::string error;
  if (DecodeActions(body, actions, error) && EncodeActions(actions) != body) Fail("a record has two spellings");

  Submission submission;
  Refusal refusal;
  if (!ParseSubmission(body, submission, refusal)) {
    if (refusal.error.empty()) Fail("a refusal without a reason");
    return 0;
  }
  if (submission.actions.size() > MaxActions) Fail("more actions than the limit");
  std::string name;
  if (!CleanName(submission.name, name, error) || name != submission.name) Fail("a kept name is not clean");
  const nlohmann::json again{{"deal", submission.deal},
                             {"mode", int(submission.mode)},
                             {"moves", EncodeActions(submission.actions)},
                             {"name", submission.name}};
  Submission second;
  if (!ParseSubmission(again.dump(), second, refusal)) Fail("a read submission, written again, is refused");
  if (second.deal != submission.deal || second.mode != submission.mode || second.actions != submission.actions ||
      second.name != submission.name)
    Fail("a read submission, written again, reads otherwise");
  return 0;
}
