// WorkerPool: each part runs once per call, the first on the calling thread,
// the others on workers kept from call to call, whatever the number of parts
// from one call to the next; a call returns only once every part has.
#include "WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(WorkerPool, RunsEachPartOnceAndTheFirstOnTheCallingThread) {
  WorkerPool pool;
  for (const std::size_t parts : {1u, 4u, 2u, 7u, 1u, 3u}) {
    std::vector<std::atomic<int>> runs(parts);
    std::vector<std::thread::id> where(parts);
    pool.Run(parts, [&](std::size_t i) {
      // The workers' parts are the slow ones: Run must wait for them.
      if (i > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      where[i] = std::this_thread::get_id();
      ++runs[i];
    });
    EXPECT_EQ(where[0], std::this_thread::get_id()) << parts;
    EXPECT_EQ(std::set<std::thread::id>(where.begin(), where.end()).size(), parts) << parts;
    for (std::size_t i = 0; i < parts; ++i) {
      EXPECT_EQ(runs[i].load(), 1) << parts << " parts, part " << i;
    }
  }
}

// Parts sharing a supply of work take all of it between them, call after
// call, and a pool goes with its workers idle or never started.
TEST(WorkerPool, SharedWorkIsAllDoneOverManyCalls) {
  for (int pools = 0; pools < 20; ++pools) {
    WorkerPool pool;
    for (int call = 0; call < 50; ++call) {
      std::atomic<int> next{0};
      std::atomic<long> sum{0};
      pool.Run(1 + static_cast<std::size_t>(call + pools) % 5, [&](std::size_t) {
        for (int k; (k = next.fetch_add(1)) < 1000;) {
          sum += k;
        }
      });
      ASSERT_EQ(sum.load(), 999L * 1000 / 2) << "call " << call;
    }
  }
  WorkerPool unused;
}

}  // namespace
