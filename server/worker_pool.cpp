#include "server/worker_pool.h"

WorkerPool::WorkerPool(size_t threads, size_t queueLength) : queueLength_(queueLength) {
  for (size_t i = 0; i < threads; i++) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::enqueue(std::function<void()> task) {
  std::unique_lock<std::mutex> hold(lock_);
  roomCame_.wait(hold, [this] { return stopping_ || tasks_.size() < queueLength_; });
  tasks_.push_back(std::move(task));  // run even when stopping, so that its socket is closed
  taskCame_.notify_one();
}

void WorkerPool::shutdown() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  taskCame_.notify_all();
  roomCame_.notify_all();
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
}

void WorkerPool::Work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> hold(lock_);
      taskCame_.wait(hold, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    roomCame_.notify_one();
    task();
  }
}
