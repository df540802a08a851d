// The clock that the start-up benchmark and the probe in the measured program
// share: CLOCK_MONOTONIC counts from the same origin in every process, so a
// time read in the child compares with one read in the parent.
#pragma once

#include <ctime>

inline long long MonotonicNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}
