// The server's API, apart from HTTP: each call takes what the request held and gives the
// status and JSON body of the answer.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "server/rate_limit.h"
#include "server/refusal.h"
#include "server/score_store.h"

constexpr int DefaultTableSize = 20;
constexpr int MaxTableSize = 100;

struct Answer {
  int status;
  std::string body;                                          // JSON
  std::vector<std::pair<std::string, std::string>> headers;  // beyond those of every answer
};

// A day's table read from the database is answered again for a moment, unless a game kept
// through this server has come into it meanwhile; a game kept through another server shows
// after at most that moment. Once that moment is over, one request reads it again while the
// others are answered what it was.
constexpr int DefaultTableCacheMilliseconds = 1000;
constexpr size_t MaxCachedTables = 256;

class ScoresApi {
 public:
  ScoresApi(ScoreStore& store, RateLimits limits, int tableCacheMilliseconds = 0)
      : store_(store), limiter_(limits), cacheFor_(tableCacheMilliseconds) {}

  // POST /api/games: checks and keeps a finished game of the day.
  Answer Submit(std::string_view body, const std::string& address, int64_t nowUnixSeconds);
  // GET /api/table?mode=M&day=YYYY-MM-DD&limit=N: the day's best games (day: today by default),
  // in Normal with the day's par: the best line the server's search found, or null.
  Answer Table(const std::string& mode, const std::string& day, const std::string& limit, int64_t nowUnixSeconds);
  // The same table from the cache alone, without waiting on the database or on another
  // request's read: false when it has to be read (or the request is refused: Table says why).
  // The answer is shared with the cache, never copied: it is read by many requests at once.
  bool TableFromCache(const std::string& mode, const std::string& day, const std::string& limit, int64_t nowUnixSeconds,
                      std::shared_ptr<const Answer>& answer);
  // GET /api/games/ID: one kept game with its moves.
  Answer Game(const std::string& id);
  // GET /api/today: the day and its deal in each mode.
  Answer Today(int64_t nowUnixSeconds);
  // GET /api/health: 200 when the database answers (a store call that fails throws
  // DatabaseUnavailable, which is answered UnavailableAnswer()).
  Answer Health();

  // A par kept for that day through this server shows in its table at once.
  void ParFound(int64_t day) { ForgetTables(day, Normal); }

 private:
  using TableKey = std::tuple<int64_t, int, int>;  // day, mode, limit
  struct CachedTable {
    std::chrono::steady_clock::time_point until;
    std::shared_ptr<const Answer> answer;  // none until its first read is done
    uint64_t refill = 0;           // the read under way, 0 when none
  };
  static bool Answerable(const CachedTable& entry);
  // The key of a table request, or false with the refusal.
  static bool ReadTableKey(const std::string& mode, const std::string& day, const std::string& limit,
                           int64_t nowUnixSeconds, TableKey& key, Answer& refusal);
  Answer ReadTable(int64_t day, GameMode mode, int limit);
  template <typename Call>
  auto Reach(Call call);
  void Refilled(const TableKey& key, uint64_t refill, const Answer* answer);
  void ForgetTables(int64_t day, GameMode mode);

  ScoreStore& store_;
  std::atomic<bool> databaseLost_{false};
  RateLimiter limiter_;
  std::chrono::milliseconds cacheFor_;
  std::shared_mutex cacheLock_;  // shared by the cache's readers, which never wait on each other
  std::condition_variable_any refilled_;
  std::map<TableKey, CachedTable> tables_;
  uint64_t refills_ = 0;
};

// An answer of that status whose body is {"code": code, "error": message}: code one of
// server/refusal.h's.
Answer ErrorAnswer(int status, const char* code, std::string_view message);
// 503 with Retry-After: the answer to a request whose database call threw DatabaseUnavailable.
Answer UnavailableAnswer();

// "YYYY-MM-DD" of a DayNumber, and back (false for anything but a real date in that form).
std::string DayText(int64_t day);
bool ReadDay(const std::string& text, int64_t& day);
// "YYYY-MM-DDTHH:MM:SSZ" of a time in seconds since 1970.
std::string TimeText(int64_t unixSeconds);
