// The platform's application object as the form layer runs it.
#pragma once

#include <QApplication>

// Qt's application object, but an exception that escapes the handling of an
// event (a handler of the program's, or Qt's own code running out of memory)
// is reported with Application->HandleException and the event loop goes on:
// without it the exception would end the loop. What escapes the report
// itself still ends the loop (see TApplication::Run).
class TPlatform : public QApplication {
 public:
  TPlatform(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // Whether the running platform may be destroyed before the process ends.
  // Not on Wayland: Qt 6.4's client can hang in its display's destructor,
  // joining its frame-event thread, which waits in libwayland for a read
  // that the main event thread prepared and left when it stopped (seen on a
  // busy machine). There the platform is left to the end of the process.
  static bool EndsBeforeTheProcess();
};
