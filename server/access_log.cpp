#include "server/access_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

bool AccessLog::Open(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
  if (fd < 0) return false;
  std::lock_guard<std::mutex> hold(lock_);
  if (fd_ != 1) close(fd_);
  fd_ = fd;
  path_ = path;
  return true;
}

static void AppendEscaped(std::string& line, std::string_view text) {
  if (text.empty()) line += '-';
  for (unsigned char c : text) {
    if (c > 0x20 && c < 0x7F && c != '"' && c != '\\') {
      line += static_cast<char>(c);
    } else {
      char escape[4];
      snprintf(escape, sizeof escape, "%%%02X", c);
      line += escape;
    }
  }
}

std::string AccessLine(const AccessRecord& record) {
  const time_t seconds = static_cast<time_t>(record.unixMilliseconds / 1000);
  tm utc;
  gmtime_r(&seconds, &utc);
  char when[80];
  snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
           utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(record.unixMilliseconds % 1000));
  std::string line = when;
  line += ' ';
  AppendEscaped(line, record.address);
  line += ' ';
  AppendEscaped(line, record.method);
  line += ' ';
  AppendEscaped(line, record.path);
  char numbers[64];
  snprintf(numbers, sizeof numbers, " %d %llu %.1f", record.status, static_cast<unsigned long long>(record.bytes),
           record.milliseconds);
  return line + numbers;
}

// One write a line, so that lines from several threads never mix; a log that cannot be
// written (a closed pipe, a full disk) costs the line, never the answer.
void AccessLog::Write(const AccessRecord& record) {
  const std::string line = AccessLine(record) + '\n';
  std::lock_guard<std::mutex> hold(lock_);
  if (write(fd_, line.data(), line.size()) < 0) return;
}
