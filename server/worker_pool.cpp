#include "server/worker_pool.h"

WorkerPool::WorkerPool(size_t threads, size_t queueLength) : queueLength_(queueLength) {
  for (size_t i = 0; i < threads; i++) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() { Stop(); }

bool WorkerPool::TrySubmit(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (stopping_ || tasks_.size() >= queueLength_) return false;
    tasks_.push_back(std::move(task));
  }
  taskCame_.notify_one();
  return true;
}

void WorkerPool::Stop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
    tasks_.clear();
  }
  taskCame_.notify_all();
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
}

void WorkerPool::Work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> hold(lock_);
      taskCame_.wait(hold, [this] { return stopping_ || !tasks_.empty(); });
      if (stopping_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}
