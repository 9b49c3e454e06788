// One line a request, for the operator: when, from where, what was asked and how it was
// answered. To standard output, or to a file that SIGHUP opens again (after a rotation).
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

struct AccessRecord {
  int64_t unixMilliseconds;  // when the answer was sent
  std::string_view address;
  std::string_view method;  // "-" when the request could not be read
  std::string_view path;    // without its query, which may hold what is not for a log
  int status;
  uint64_t bytes;  // of the answer's body
  double milliseconds;  // from the request's first byte to its answer sent
};

class AccessLog {
 public:
  // Empty path: standard output. False, with errno set, when the file cannot be opened.
  bool Open(const std::string& path);
  bool Reopen() { return path_.empty() || Open(path_); }
  void Write(const AccessRecord& record);

 private:
  std::mutex lock_;
  std::string path_;
  int fd_ = 1;
};

// The line itself, without its end: bytes outside printable ASCII, spaces and quotes in the
// client's parts are escaped as %XX, so that no request can write a line or a field of its own.
std::string AccessLine(const AccessRecord& record);
