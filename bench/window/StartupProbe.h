// Reports the moment a top-level window has drawn its first frame, and the
// process's resident memory at that moment, then ends the event loop.
#pragma once

#include <QObject>
#include <QWidget>

class StartupProbe : public QObject {
 public:
  // Watches `window`; on its first paint prints "<monotonic ns> <VmRSS kB>"
  // on standard output and quits the application.
  static void Watch(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool seen_ = false;
};
