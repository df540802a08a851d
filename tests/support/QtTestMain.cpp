// Test programs of the window code: the platform first, with the Russian
// translations the program installs, then GoogleTest.
#include <execinfo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <memory>

#include "Application.h"
#include "Translation.h"

namespace {

TPlatform* leftAtExit = nullptr;

// An abort inside a library (libwayland's assertions) says where it came
// from: the stack of the thread that aborted, as the C library can tell it.
// Only what is safe in a signal handler: write() and backtrace().
void PrintStackAndAbort(int signal) {
  static const char heading[] = "\n*** aborted; the stack of the thread that aborted:\n";
  (void)!write(STDERR_FILENO, heading, sizeof heading - 1);
  void* frames[64];
  backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

int main(int argc, char** argv) {
  // backtrace() loads its unwinder on first use, which is not safe in the
  // handler: a first call here does it.
  void* frame[1];
  (void)backtrace(frame, 1);
  std::signal(SIGABRT, PrintStackAndAbort);
  auto platform = std::make_unique<TPlatform>(argc, argv);
  InstallTranslations();
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // Where the program leaves its platform to the end of the process, its
  // tests do too, kept reachable so that a leak checker does not count it.
  if (!TPlatform::EndsBeforeTheProcess())
    leftAtExit = platform.release();
  return result;
}
