// The threads that answer connections: a fixed number, and a bounded queue of accepted
// connections waiting for one; when it is full, accepting waits, and the kernel's backlog
// holds the rest. So the server's memory is bounded whatever the load.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

class WorkerPool : public httplib::TaskQueue {
 public:
  WorkerPool(size_t threads, size_t queueLength);
  ~WorkerPool() override;
  void enqueue(std::function<void()> task) override;
  void shutdown() override;

 private:
  void Work();

  size_t queueLength_;
  std::mutex lock_;
  std::condition_variable taskCame_;
  std::condition_variable roomCame_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};
