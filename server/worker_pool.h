// The threads that run the API's calls, which may wait on the database: a fixed number, and a
// bounded queue of calls waiting for one. A call that finds the queue full is refused at once,
// so that no connection's thread ever waits for room and the memory stays bounded.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
 public:
  WorkerPool(size_t threads, size_t queueLength);
  ~WorkerPool();
  // False when the queue is full or the pool is stopping: the task is not run.
  bool TrySubmit(std::function<void()> task);
  // Runs what is already running to its end, drops what waits, and joins the threads.
  void Stop();

 private:
  void Work();

  size_t queueLength_;
  std::mutex lock_;
  std::condition_variable taskCame_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};
