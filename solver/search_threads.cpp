/*
 * Splits a job between the caller and worker threads kept waiting between rounds. Run publishes
 * the job under the mutex and raises round_, which wakes the workers in Serve; the last to finish
 * wakes Run.
 */
#include "solver/search_threads.h"

SearchThreads::~SearchThreads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  started_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void SearchThreads::Run(int shares, const std::function<void(int)>& work) {
  if (shares > most_) shares = most_;
  if (shares <= 1) {
    work(0);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    while (static_cast<int>(threads_.size()) + 1 < shares) {
      const int share = static_cast<int>(threads_.size()) + 1;
      threads_.emplace_back([this, share] { Serve(share); });
    }
    work_ = &work;
    shares_ = shares;
    running_ = shares - 1;
    round_++;
  }
  started_.notify_all();
  work(0);
  std::unique_lock<std::mutex> lock(mutex_);
  // work_ points at the caller's function, which has to outlive every worker's call to it.
  finished_.wait(lock, [this] { return running_ == 0; });
  work_ = nullptr;
}

void SearchThreads::Serve(int share) {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // A thread started during a round takes part in it: the round was counted for it.
    started_.wait(lock, [&] { return stopping_ || round_ != seen; });
    if (stopping_) return;
    seen = round_;
    // With 3 shares running_ starts at 2, so threads of share 3 and up go back to waiting without
    // lowering it.
    if (share >= shares_) continue;
    const std::function<void(int)>& work = *work_;
    lock.unlock();
    work(share);
    lock.lock();
    if (--running_ == 0) finished_.notify_one();
  }
}
