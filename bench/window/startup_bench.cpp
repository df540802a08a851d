// Start-up of the program beside a bare Qt dialog: the time from process
// start to the window's first frame, and the resident memory after it. Each
// probe runs many times, alternating, and the medians are compared.
//
//   startup_bench <probe> <yardstick> [runs]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MonotonicClock.h"

// Run starts a probe with its standard output on a pipe, reads that to its end and takes two
// numbers from it: the clock reading at the first frame and the resident memory. The start is read
// in this process and the frame in the probe, so both must read the same system-wide clock. main
// discards the first round, keeps the samples of each probe apart and prints the medians with
// their ratio.
extern char** environ;

namespace {

struct Sample {
  double milliseconds;
  double residentMegabytes;
};

bool Run(const std::string& program, Sample& sample) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  // Read before the spawn, so that creating the process counts in the time.
  const long long start = MonotonicNanoseconds();
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The probe has its own copy of the write end; with this one left open, the read loop below
  // would never see the end of the output.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return false;
  }
  std::string output;
  char buffer[256];
  ssize_t n = 0;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
    output.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  long long frame = 0;
  long rss = 0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(output.c_str(), "%lld %ld", &frame, &rss) != 2) {
    return false;
  }
  // A frame 250,000,000 ns after the start gives 250 ms, and a reported 51,200 gives 50 MB.
  sample = {static_cast<double>(frame - start) / 1e6, static_cast<double>(rss) / 1024.0};
  return true;
}

// Sorts its own copy. An even count gives the upper middle value: 3 for 1, 2, 3, 4. The list must
// not be empty, which main's minimum of one run ensures.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <program probe> <bare dialog probe> [runs]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 15;
  std::vector<double> times[2], memory[2];
  for (int i = 0; i < runs + 1; ++i) {
    for (int which = 0; which < 2; ++which) {
      Sample s{};
      if (!Run(argv[1 + which], s)) {
        std::fprintf(stderr, "%s did not report its first frame\n", argv[1 + which]);
        return 1;
      }
      if (i > 0) {  // the first round only warms the file cache
        times[which].push_back(s.milliseconds);
        memory[which].push_back(s.residentMegabytes);
      }
    }
  }
  const double t0 = Median(times[0]), t1 = Median(times[1]);
  const double m0 = Median(memory[0]), m1 = Median(memory[1]);
  std::printf("start-up to first frame, median of %d runs\n", runs);
  std::printf("  %-12s %8.1f ms %8.1f MB resident\n", "polygcd", t0, m0);
  std::printf("  %-12s %8.1f ms %8.1f MB resident\n", "bare dialog", t1, m1);
  std::printf("  ratio        %8.2f    %8.2f      (goal: at most 1.30 each)\n", t0 / t1, m0 / m1);
  return 0;
}
