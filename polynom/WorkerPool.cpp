/*
 * Runs numbered rounds of work on kept threads. Run publishes the job under mutex_ and bumps
 * round_; each Serve loop notices the new number, runs its part unlocked and lowers running_, and
 * the last one wakes Run.
 */
#include "WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace {

// How long a thread looks for what it waits for before it sleeps.
constexpr auto kSpin = std::chrono::microseconds(500);

template <typename Done>
void SpinUntil(const Done& done) {
  const auto until = std::chrono::steady_clock::now() + kSpin;
  while (!done() && std::chrono::steady_clock::now() < until) {
    std::this_thread::yield();
  }
}

}  // namespace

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
    // Held while threads start: a new worker has seen == 0 and could otherwise take an earlier
    // round for this one.
    const std::lock_guard lock(mutex_);
    while (workers_.size() < helpers) {
      try {
        workers_.emplace_back(&WorkerPool::Serve, this, workers_.size() + 1);
      } catch (const std::system_error&) {
        break;  // fewer workers: the calling thread does more
      }
    }
    part_ = &part;
    // With parts = 4 but two workers, taking is 2 and part(3) is not run.
    taking = std::min(helpers, workers_.size());
    taking_ = taking;
    running_ = taking;
    ++round_;
  }
  if (taking > 0) {
    start_.notify_all();
  }
  part(0);
  SpinUntil([this] { return running_.load() == 0; });
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return running_.load() == 0; });
  part_ = nullptr;
}

void WorkerPool::Serve(std::size_t index) {
  std::uint64_t seen = 0;
  for (;;) {
    SpinUntil([&] { return round_.load() != seen || stopping_.load(); });
    std::unique_lock lock(mutex_);
    start_.wait(lock, [&] { return stopping_.load() || round_.load() != seen; });
    if (stopping_) {
      return;
    }
    seen = round_;
    if (index > taking_) {
      continue;
    }
    // Stays valid unlocked, since Run cannot return before running_ reaches 0.
    const std::function<void(std::size_t)>& part = *part_;
    lock.unlock();
    part(index);
    if (running_.fetch_sub(1) == 1) {
      // Without the lock, the notify could fall between Run's check and its sleep, and be lost.
      const std::lock_guard done(mutex_);
      finished_.notify_one();
    }
  }
}
