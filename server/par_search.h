// The par of each Normal deal of the day: the best line the solver finds for it, searched once
// on a thread of its own while the server answers, played through the rules to its score and
// kept in the database, so that neither a restart nor another server on the same database
// searches it again. A Décalage Fou game has no end under good play: it has no par.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <mutex>
#include <thread>

#include "server/score_store.h"

constexpr int DefaultParMaxWidth = 1 << 16;

struct ParSettings {
  int seconds = 60;    // the search's time; 0: this server searches none
  uint64_t nodes = 0;  // at most this many positions as well (0: no limit); only this repeats exactly
  int threads = 1;
  // The widest beam, which sets what the search takes of memory (about 200 MB at the default),
  // whatever the time and the machine's speed would let it reach.
  int maxWidth = DefaultParMaxWidth;
};

// A quarter of the cores, at least one: the rest answer requests.
int DefaultParThreads();

// How often the days to search are looked at again: a new UTC day starts its search within it,
// and a database out of reach is tried again.
constexpr std::chrono::milliseconds DefaultParCheck{30000};

class ParSearch {
 public:
  using Clock = std::function<int64_t()>;             // seconds since 1970 (UTC)
  using Found = std::function<void(int64_t day)>;     // a par was kept for that day
  // Starts the thread: today's par, then yesterday's while its deal is still taken, each
  // unless the database holds it already.
  ParSearch(ScoreStore& store, ParSettings settings, Clock clock, Found found,
            std::chrono::milliseconds checkEvery = DefaultParCheck);
  // Cancels a search under way (it is not kept) and waits for the thread.
  ~ParSearch();

 private:
  void Run();
  void Settle(int64_t day);
  bool Search(int64_t day, Par& par);

  ScoreStore& store_;
  const ParSettings settings_;
  const Clock clock_;
  const Found found_;
  const std::chrono::milliseconds checkEvery_;
  std::atomic<bool> cancel_{false};
  std::mutex lock_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  // Of the days still taken: a par found but not yet stored (the database was out of reach),
  // and the days whose line did not replay, which are not searched again.
  std::map<int64_t, Par> unstored_;
  std::set<int64_t> refused_;
  std::thread thread_;
};
