// The application object of the form layer and the platform it runs:
// starting Qt, the forms, the event loop and the report of errors.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <vector>

#include "Classes.h"
#include "Exception.h"

class TForm;

// Qt's application object, but an exception that escapes the handling of an
// event (a handler of the program's, or Qt's own code running out of memory)
// is reported with Application->HandleException and the event loop goes on:
// without it the exception would end the loop. What escapes the report
// itself still ends the loop (see TApplication::Run).
class TPlatform : public QApplication {
 public:
  TPlatform(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // Whether the key last pressed, within the last second, is still down as a
  // screen reader has it. Qt's bridge to a screen reader holds each key event
  // until the reader has had it, then delivers it again, no longer
  // spontaneous: a release counts once it comes so, or a quarter of a second
  // after it first came (the widget it was for may have gone meanwhile).
  bool KeyHeld() const;
  // Called once the held key is up, as above; empty for nothing.
  void OnKeyUp(std::function<void()> up) { keyUp_ = std::move(up); }

  // Whether the running platform may be destroyed before the process ends.
  // Not on Wayland: Qt 6.4's client can hang in its display's destructor,
  // joining its frame-event thread, which waits in libwayland for a read
  // that the main event thread prepared and left when it stopped (seen on a
  // busy machine). There the platform is left to the end of the process.
  static bool EndsBeforeTheProcess();

 private:
  void TrackKey(const QEvent* event);

  int keyDown_ = 0;
  QElapsedTimer pressed_;
  QElapsedTimer released_;  // the first, spontaneous release, when a reader listens
  std::function<void()> keyUp_;
  // Installed on each text field as it is polished (Application.cpp).
  QObject* strayAltKeys_;
};

// The program's application object: starts the platform, creates the forms,
// runs the event loop and reports errors.
class TApplication {
  Q_DECLARE_TR_FUNCTIONS(TApplication)

 public:
  TApplication();
  virtual ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Starts the platform unless it is already running (a test may have
  // started it), installs the Russian translations (InstallTranslations) and
  // gives the program its icon, the resource MAINICON (XPM). A platform that
  // cannot start, with no display or one that does not answer, ends the
  // process with status 1 and one line on stderr that says why.
  virtual void Initialize();

  // Creates a form of class F into *reference; the first form created is the
  // main form, whose closing ends Run. The application owns the forms.
  template <class F>
  void CreateForm(F** reference);

  // Runs the event loop until the main form is closed; then the program
  // shuts down: the forms are destroyed, and the platform if Initialize
  // started it. The platform Initialize starts reports what escapes the
  // handling of an event and the loop goes on (TPlatform); should even the
  // report fail, the loop ends, the program shuts down and Run throws an
  // Exception that says why, and ExitCode is 1 from then on.
  virtual void Run();

  // What the program's process returns beside WinMain's 0: 1 once an error
  // ended the event loop.
  int ExitCode() const { return exitCode_; }

  // Shows the message of an error to the user; a message box unless a
  // test has asked to see the exception instead.
  void ShowException(const Exception& E);

  // What HandleException says of a thrown object that is no Exception: an
  // empty message, or a standard exception's what() (inside the event loop,
  // where its text tells more than nothing).
  enum class TForeignError { Empty, What };

  // Reports the exception being handled (call from a catch block): an
  // Exception is shown as it is, std::bad_alloc as EOutOfMemory, any other
  // thrown object as an Exception with an empty message, or a standard
  // exception by its what() if so asked.
  void HandleException(TForeignError foreign = TForeignError::What);

  // Calls `handler` and reports what escapes it, so an error in one event
  // handler leaves the event loop running.
  template <class... Args>
  void Dispatch(const std::function<void(TObject*, Args...)>& handler, TObject* sender,
                Args... args) noexcept;

  TForm* MainForm() const { return mainForm_; }

  // When set, ShowException hands the exception here and shows nothing.
  std::function<void(const Exception&)> ExceptionShown;

 private:
  void AddForm(TForm* form);
  void ShutDown();

  std::unique_ptr<QApplication> platform_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
  int exitCode_ = 0;
};

extern TApplication* Application;

template <class F>
void TApplication::CreateForm(F** reference) {
  auto form = std::make_unique<F>();
  *reference = form.get();
  AddForm(form.release());
}

template <class... Args>
void TApplication::Dispatch(const std::function<void(TObject*, Args...)>& handler, TObject* sender,
                            Args... args) noexcept {
  if (!handler)
    return;
  try {
    handler(sender, args...);
  } catch (...) {
    HandleException();
  }
}
