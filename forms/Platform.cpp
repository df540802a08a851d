#include "Platform.h"

#include "Forms.h"

TPlatform::TPlatform(int& argc, char** argv) : QApplication(argc, argv) {}

// Caught at the innermost delivery, so that the exception crosses as little of
// Qt's code as it can: the event that raised it counts as not handled.
bool TPlatform::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    Application->HandleException();
    return false;
  }
}

bool TPlatform::EndsBeforeTheProcess() {
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
