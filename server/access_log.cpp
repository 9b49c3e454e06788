#include "server/access_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "rules/deal_of_the_day.h"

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

// The time is worked out here rather than by gmtime_r, which takes the C library's lock of the
// time zone at every call: a lock every connection's thread would wait on at every request.
std::string AccessLine(const AccessRecord& record) {
  const int64_t seconds = record.unixMilliseconds / 1000, day = DayOfTime(seconds);
  const int64_t second = seconds - day * SecondsADay;
  const CalendarDate date = DateOfDay(day);
  char when[80];
  snprintf(when, sizeof when, "%04lld-%02d-%02dT%02d:%02d:%02d.%03dZ", static_cast<long long>(date.year), date.month,
           date.day, static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60), static_cast<int>(second % 60),
           static_cast<int>(record.unixMilliseconds % 1000));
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

struct AccessLog::Shared {
  std::mutex lock;
  std::condition_variable linesCame, written;
  std::string pending;
  bool writing = false, stopping = false;
  int writingFd = -1;  // the descriptor of the batch being written
  uint64_t dropped = 0;
  std::string path;
  int fd = 1;
};

// Writes what is pending, a batch at a time; a log that cannot be written (a closed pipe, a
// full disk) costs its lines, never an answer. After each batch the writer lets lines gather
// for a moment, so that a busy server's log costs a write and a wake-up a batch, not a request.
constexpr auto LogGathering = std::chrono::milliseconds(10);

static void WriteLines(std::shared_ptr<AccessLog::Shared> shared) {
  std::unique_lock<std::mutex> hold(shared->lock);
  for (;;) {
    shared->linesCame.wait(hold, [&] { return shared->stopping || !shared->pending.empty() || shared->dropped > 0; });
    if (shared->pending.empty() && shared->dropped == 0) return;  // stopping, and all written
    std::string batch;
    batch.swap(shared->pending);
    if (shared->dropped > 0) {
      batch += "gribouk-server: " + std::to_string(shared->dropped) + " log lines dropped: the log was not taken\n";
      shared->dropped = 0;
    }
    const int fd = shared->writingFd = shared->fd;
    shared->writing = true;
    hold.unlock();
    for (size_t done = 0; done < batch.size();) {
      const ssize_t n = write(fd, batch.data() + done, batch.size() - done);
      if (n <= 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    hold.lock();
    if (fd != shared->fd && fd != 1) close(fd);  // opened again meanwhile
    shared->writingFd = -1;
    shared->writing = false;
    shared->written.notify_all();
    shared->linesCame.wait_for(hold, LogGathering, [&] { return shared->stopping; });
  }
}

AccessLog::AccessLog() : shared_(std::make_shared<Shared>()) { std::thread(WriteLines, shared_).detach(); }

AccessLog::~AccessLog() {
  std::unique_lock<std::mutex> hold(shared_->lock);
  shared_->stopping = true;
  shared_->linesCame.notify_one();
  shared_->written.wait_for(hold, std::chrono::seconds(1),
                            [&] { return shared_->pending.empty() && !shared_->writing; });
}

bool AccessLog::Open(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
  if (fd < 0) return false;
  std::lock_guard<std::mutex> hold(shared_->lock);
  // The descriptor of a batch being written is closed by the writer once it is done.
  if (shared_->fd != 1 && shared_->fd != shared_->writingFd) close(shared_->fd);
  shared_->fd = fd;
  shared_->path = path;
  return true;
}

bool AccessLog::Reopen() {
  std::string path;
  {
    std::lock_guard<std::mutex> hold(shared_->lock);
    path = shared_->path;
  }
  return path.empty() || Open(path);
}

void AccessLog::Write(const AccessRecord& record) {
  const std::string line = AccessLine(record) + '\n';
  std::lock_guard<std::mutex> hold(shared_->lock);
  if (shared_->pending.size() + line.size() > MaxPendingLogBytes) {
    shared_->dropped++;
    return;
  }
  // The writer, when it is not waiting for lines, takes these with the others that came.
  const bool first = shared_->pending.empty();
  shared_->pending += line;
  if (first) shared_->linesCame.notify_one();
}
