#include "WorkerPool.h"

#include <algorithm>
#include <system_error>

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& worker : workers_) {
    worker.join();
  }
}

void WorkerPool::Run(std::size_t parts, const std::function<void(std::size_t)>& part) {
  const std::size_t helpers = parts > 0 ? parts - 1 : 0;
  std::size_t taking = 0;
  {
    const std::lock_guard lock(mutex_);
    while (workers_.size() < helpers) {
      try {
        workers_.emplace_back(&WorkerPool::Serve, this, workers_.size() + 1);
      } catch (const std::system_error&) {
        break;  // fewer workers: the calling thread does more
      }
    }
    part_ = &part;
    taking = std::min(helpers, workers_.size());
    taking_ = taking;
    running_ = taking;
    ++round_;
  }
  if (taking > 0) {
    start_.notify_all();
  }
  part(0);
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return running_ == 0; });
  part_ = nullptr;
}

void WorkerPool::Serve(std::size_t index) {
  std::uint64_t seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    start_.wait(lock, [&] { return stopping_ || round_ != seen; });
    if (stopping_) {
      return;
    }
    seen = round_;
    if (index > taking_) {
      continue;
    }
    const std::function<void(std::size_t)>& part = *part_;
    lock.unlock();
    part(index);
    lock.lock();
    if (--running_ == 0) {
      finished_.notify_one();
    }
  }
}
