#include "Application.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "Form.h"
#include "Translation.h"

namespace {
TApplication theApplication;

struct LeftAtExit {
  std::vector<std::unique_ptr<TForm>> forms;
  std::unique_ptr<QApplication> platform;
};
LeftAtExit* volatile leftAtExit = nullptr;

// Alt and a letter or a digit that no command took, pressed in a text field.
// Qt's fields type the character, so that an underlined letter of another
// window (Alt+Ч pressed in the dialog) or a mistyped one turned a number
// into text; as elsewhere on the desktop, it types nothing. AltGr, which
// types, comes without Alt here. A filter of each field's own, so that a
// screen reader, whose bridge filters the application's events, still
// hears the key.
class StrayAltKeys : public QObject {
 public:
  using QObject::QObject;

  static bool IsField(const QObject* o) {
    return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QAbstractSpinBox*>(o);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      const Qt::KeyboardModifiers modifiers = key->modifiers();
      if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) &&
          !key->text().isEmpty() && key->text().front().isPrint())
        return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

TApplication* Application = &theApplication;

TPlatform::TPlatform(int& argc, char** argv)
    : QApplication(argc, argv), strayAltKeys_(new StrayAltKeys(this)) {}

// Caught at the innermost delivery, so that the exception crosses as little of
// Qt's code as it can: the event that raised it counts as not handled.
bool TPlatform::notify(QObject* receiver, QEvent* event) {
  const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
  if (key)
    TrackKey(event);
  if (event->type() == QEvent::Polish && StrayAltKeys::IsField(receiver))
    receiver->installEventFilter(strayAltKeys_);
  bool handled = false;
  try {
    handled = QApplication::notify(receiver, event);
  } catch (...) {
    Application->HandleException();
  }
  if (key && keyDown_ == 0 && keyUp_)
    keyUp_();
  return handled;
}

void TPlatform::TrackKey(const QEvent* event) {
  const auto* key = static_cast<const QKeyEvent*>(event);
  if (key->isAutoRepeat())
    return;
  if (event->type() == QEvent::KeyPress) {
    // The bridge's second delivery of a press is the same press.
    if (key->key() != keyDown_ || event->spontaneous() || !QAccessible::isActive()) {
      keyDown_ = key->key();
      pressed_.start();
      released_.invalidate();
    }
  } else if (key->key() == keyDown_) {
    if (event->spontaneous() && QAccessible::isActive()) {
      if (!released_.isValid())
        released_.start();
    } else {
      keyDown_ = 0;
    }
  }
}

bool TPlatform::KeyHeld() const {
  return keyDown_ != 0 && pressed_.elapsed() < 1000 &&
         (!released_.isValid() || released_.elapsed() < 250);
}

bool TPlatform::EndsBeforeTheProcess() {
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

namespace {

// The program reads no command line; Qt still wants a program name.
int argc = 1;
char programName[] = "polygcd";
char* argv[] = {programName, nullptr};

// What Qt says while its platform starts, held until it is known whether it
// started: Qt cannot start without a display, says so in a few lines of its
// own, tells the user to reinstall the program and aborts.
struct THeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};
std::vector<THeldMessage>* held = nullptr;
std::mutex heldLock;  // the platform's threads may speak while it starts

// One line, in the language of the user's terminal: which display did not
// answer, or that none is set.
String CannotOpenDisplay() {
  const QByteArray names[] = {"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"};
  QStringList tried;
  for (const QByteArray& name : names) {
    const QString value = qEnvironmentVariable(name.constData());
    if (!value.isEmpty())
      tried << QString::fromLatin1(name) + u'=' + value;
  }
  const String reason =
      tried.isEmpty()
          ? TranslatedForLocale("TApplication", QT_TRANSLATE_NOOP("TApplication",
                                                                  "neither DISPLAY nor "
                                                                  "WAYLAND_DISPLAY is set"))
          : TranslatedForLocale("TApplication",
                                QT_TRANSLATE_NOOP("TApplication", "no answer from %1"))
                .arg(tried.join(QStringLiteral(", ")));
  return TranslatedForLocale("TApplication",
                             QT_TRANSLATE_NOOP("TApplication", "%1: cannot open a display: %2"))
      .arg(QString::fromLatin1(programName), reason);
}

// Nothing of the program has run yet: there is nothing to close down.
[[noreturn]] void EndCannotOpenDisplay() {
  std::fprintf(stderr, "%s\n", CannotOpenDisplay().toLocal8Bit().constData());
  std::fflush(stderr);
  std::_Exit(1);
}

void HoldWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg)
    EndCannotOpenDisplay();
  const std::lock_guard<std::mutex> lock(heldLock);
  if (held)
    held->push_back({type, QByteArray(context.category), text});
}

// While the platform starts: Qt's messages are held, and a display server
// that takes the connection but never answers, which would keep Qt waiting
// for good, ends the program after a while, as one that is not there.
class TStarting {
 public:
  explicit TStarting(std::vector<THeldMessage>& messages) {
    {
      const std::lock_guard<std::mutex> lock(heldLock);
      held = &messages;
    }
    previous_ = qInstallMessageHandler(HoldWhileStarting);
    watch_ = std::thread([this] {
      std::unique_lock<std::mutex> lock(heldLock);
      if (!started_.wait_for(lock, std::chrono::seconds(10), [] { return !held; }))
        EndCannotOpenDisplay();
    });
  }
  ~TStarting() {
    qInstallMessageHandler(previous_);
    {
      const std::lock_guard<std::mutex> lock(heldLock);
      held = nullptr;
    }
    started_.notify_one();
    watch_.join();
  }

 private:
  QtMessageHandler previous_ = nullptr;
  std::condition_variable started_;
  std::thread watch_;
};

std::unique_ptr<TPlatform> StartPlatform() {
  std::vector<THeldMessage> messages;
  std::unique_ptr<TPlatform> platform;
  {
    const TStarting starting(messages);
    platform = std::make_unique<TPlatform>(argc, argv);
  }
  // Started: what Qt said meanwhile goes where it would have gone.
  for (const THeldMessage& message : messages) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    qt_message_output(message.type, context, message.text);
  }
  return platform;
}

}  // namespace

TApplication::TApplication() = default;

TApplication::~TApplication() {
  if (this != &theApplication) {
    // An application object of a test's own, gone while Qt is still up.
    forms_.clear();
    platform_.reset();
    return;
  }
  // The program's application object goes at static destruction, too late
  // for Qt, whose own statics may be gone by then. What Run did not close
  // down is left to the system, kept reachable so that a leak checker does
  // not count it.
  if (!forms_.empty() || platform_)
    leftAtExit = new LeftAtExit{std::move(forms_), std::move(platform_)};
}

void TApplication::Initialize() {
  if (!QApplication::instance()) {
    platform_ = StartPlatform();
    QGuiApplication::setDesktopFileName(QCoreApplication::applicationName());
  }
  // The interface is Russian whatever the user's locale, Qt's own texts too.
  InstallTranslations();
  // The program's icon is its resource MAINICON, an XPM image, when it has
  // one. Read as an image: an icon made from a file name would first look its
  // name up in the MIME database, which costs more than the whole image. The
  // format is named, not detected: detection loads every image plugin that is
  // installed, with its libraries, to ask it whether it knows the data.
  const QString iconResource = QStringLiteral(":/MAINICON");
  if (QFile::exists(iconResource)) {
    QImageReader reader(iconResource, "xpm");
    reader.setAutoDetectImageFormat(false);
    const QImage icon = reader.read();
    if (!icon.isNull())
      QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
  }
}

void TApplication::AddForm(TForm* form) {
  forms_.emplace_back(form);
  if (!mainForm_)
    mainForm_ = form;
}

void TApplication::Run() {
  if (!mainForm_)
    return;
  mainForm_->show();
  try {
    QApplication::exec();
  } catch (...) {
    // What could not even be reported ends the program, which says why and
    // ends with a status that says it failed.
    exitCode_ = 1;
    ShutDown();
    try {
      throw;
    } catch (const Exception&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw EOutOfMemory(tr("the program has ended"));
    } catch (const std::exception& e) {
      throw Exception(
          tr("The program has ended because of an error: %1").arg(String::fromLocal8Bit(e.what())));
    } catch (...) {
      throw Exception(tr("The program has ended because of an unknown error."));
    }
  }
  ShutDown();
}

void TApplication::ShutDown() {
  // The program shuts down: its forms first, then the platform, unless it is
  // to be left to the end of the process, as ~TApplication leaves what Run
  // did not close; the windows are gone by then, and the program has nothing
  // left to write.
  mainForm_ = nullptr;
  forms_.clear();
  if (TPlatform::EndsBeforeTheProcess())
    platform_.reset();
}

namespace {

// A box tells which program it comes from by the caption of the program's
// window, as the user knows it, rather than by the program's file name.
String CaptionOfProgram(const TForm* mainForm) {
  const QWidget* window = mainForm ? mainForm : QApplication::activeWindow();
  if (window && !window->windowTitle().isEmpty())
    return window->windowTitle();
  return QGuiApplication::applicationDisplayName();
}

// A box that a key brought waits until the key is up as the screen reader
// has it, a quarter of a second at most. Orca, told of a key's release only
// once the box is up, takes the box for the window it already had and says
// nothing of it but its button: the message goes unheard.
void WaitForKeyUp() {
  auto* platform = dynamic_cast<TPlatform*>(QCoreApplication::instance());
  if (!platform || !QAccessible::isActive() || !platform->KeyHeld())
    return;
  QEventLoop loop;
  platform->OnKeyUp([&loop] { loop.quit(); });
  QTimer::singleShot(250, &loop, &QEventLoop::quit);
  loop.exec();
  platform->OnKeyUp({});
}

}  // namespace

void TApplication::ShowException(const Exception& E) {
  if (ExceptionShown) {
    ExceptionShown(E);
    return;
  }
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    // Nothing to show a box on: the platform did not start.
    std::fprintf(stderr, "%s\n", E.Message().toLocal8Bit().constData());
    return;
  }
  WaitForKeyUp();
  // Right after another modal window closes no window may be active yet,
  // as a window manager (or the window, without one) activates it later:
  // the box is then the main form's.
  QPointer<QWidget> window = QApplication::activeWindow();
  if (!window && mainForm_ && mainForm_->isVisible())
    window = mainForm_;
  QMessageBox::critical(window, CaptionOfProgram(mainForm_), E.Message());
  // Closed, the box gives the keyboard back to the window it came from, as
  // no one else does without a window manager.
  if (window)
    window->activateWindow();
}

void TApplication::HandleException(TForeignError foreign) {
  try {
    throw;
  } catch (const Exception& e) {
    ShowException(e);
  } catch (const std::bad_alloc&) {
    ShowException(EOutOfMemory());
  } catch (const std::exception& e) {
    ShowException(foreign == TForeignError::What ? Exception(QString::fromLocal8Bit(e.what()))
                                                 : Exception());
  } catch (...) {
    ShowException(Exception());
  }
}
