// Threads kept from one call to the next for work split into parts: a call
// pays neither for starting a thread nor for a new thread's first touches of
// its memory (its stack, its allocator's arena). Standard library only.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
 public:
  WorkerPool() = default;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  ~WorkerPool();

  // part(0) on the calling thread and part(1) ... part(parts - 1) on workers,
  // started the first time they are needed; returns once every part has
  // returned. Where the system starts fewer threads, the parts beyond them are
  // not run: part(0) must then do their share (each part takes work from a
  // shared supply until none is left). Not to be called from a part, nor
  // from two threads at once; a part must not throw.
  void Run(std::size_t parts, const std::function<void(std::size_t)>& part);

 private:
  void Serve(std::size_t index);

  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable finished_;
  const std::function<void(std::size_t)>* part_ = nullptr;
  // Run's calls so far: a worker takes part once in each. Workers look at it
  // for a while before they sleep, and the calling thread at running_ before
  // it does: one call runs a few rounds in quick succession, and waking a
  // sleeping thread costs tens of microseconds, about what a small part
  // takes.
  std::atomic<std::uint64_t> round_{0};
  std::size_t taking_ = 0;               // workers 1 ... taking_ take part in this round
  std::atomic<std::size_t> running_{0};  // of those, still at work
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> workers_;  // worker i + 1; joined before the rest goes
};
