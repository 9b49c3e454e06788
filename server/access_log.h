// One line a request, for the operator: when, from where, what was asked and how it was
// answered. To standard output, or to a file that SIGHUP opens again (after a rotation).
// Lines are written by a thread of the log's own, so that a slow or stalled log (a full disk,
// a pipe nobody reads) never holds up an answer: past a bound, lines are dropped and counted.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct AccessRecord {
  int64_t unixMilliseconds;  // when the answer was sent
  std::string_view address;
  std::string_view method;  // "-" when the request could not be read
  std::string_view path;    // without its query, which may hold what is not for a log
  int status;
  uint64_t bytes;       // of the answer's body
  double milliseconds;  // from the request's first byte to its answer sent
};

// Lines waiting for the writer at most; more are dropped.
constexpr size_t MaxPendingLogBytes = 1 << 20;

class AccessLog {
 public:
  AccessLog();
  // What is pending is given a moment to be written; a writer stalled for good is left behind.
  ~AccessLog();
  // Empty path: standard output. False, with errno set, when the file cannot be opened.
  bool Open(const std::string& path);
  bool Reopen();
  void Write(const AccessRecord& record);

  struct Shared;  // with the writer's thread, which may outlive this

 private:
  std::shared_ptr<Shared> shared_;
};

// The line itself, without its end: bytes outside printable ASCII, spaces, quotes and
// backslashes in the client's parts are escaped as %XX, so that no request can write a line
// or a field of its own.
std::string AccessLine(const AccessRecord& record);
