// The threads of one search, started once and given a share of each depth: a depth of a narrow
// beam takes less time than starting its threads again would.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class SearchThreads {
 public:
  // At most `threads` at once, the caller's among them; none is started until a share needs it.
  explicit SearchThreads(int threads) : most_(threads < 1 ? 1 : threads) {}
  ~SearchThreads();
  SearchThreads(const SearchThreads&) = delete;
  SearchThreads& operator=(const SearchThreads&) = delete;

  int Threads() const { return most_; }
  // Runs work(0) to work(shares - 1), each once and all at once, share 0 on the calling thread;
  // returns when all are done. At most Threads() shares.
  void Run(int shares, const std::function<void(int)>& work);

 private:
  void Serve(int share);

  const int most_;
  std::mutex mutex_;
  std::condition_variable started_, finished_;
  const std::function<void(int)>* work_ = nullptr;
  int shares_ = 0;
  int running_ = 0;
  uint64_t round_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;  // thread i serves share i + 1
};
