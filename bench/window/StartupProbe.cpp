#include "StartupProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "MonotonicClock.h"

namespace {

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      return std::stol(line.substr(6));
    }
  }
  return -1;
}

}  // namespace

void StartupProbe::Watch(QWidget* window) {
  window->installEventFilter(new StartupProbe);
}

bool StartupProbe::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::Paint && !seen_) {
    seen_ = true;
    // Once the paint has been handled and flushed to the screen.
    QTimer::singleShot(0, [] {
      std::printf("%lld %ld\n", MonotonicNanoseconds(), ResidentKilobytes());
      std::fflush(stdout);
      QCoreApplication::quit();
    });
  }
  return false;
}
