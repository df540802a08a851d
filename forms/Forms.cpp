#include "Forms.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>
#include <QTranslator>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "Accessibility.h"

namespace {
TApplication theApplication;

struct LeftAtExit {
  std::vector<std::unique_ptr<TForm>> forms;
  std::unique_ptr<QApplication> platform;
};
LeftAtExit* volatile leftAtExit = nullptr;
}  // namespace

TApplication* Application = &theApplication;

TForm::TForm(QWidget* parent) : QWidget(parent) {
  Accessibility::Install();
}

TForm::~TForm() = default;

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  if (style == bsDialog) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  } else {
    setWindowFlags(Qt::Window);
  }
}

void TForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous())
    return;
  // Before the window is mapped: a window manager that honours the position
  // asked for then shows it on the screen from the start.
  placing_ = true;
  KeepOnScreen(frameGeometry());
}

void TForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || borderStyle_ != bsDialog)
    return;
  // A dialog's size is its layout; a maximised or full-screen one would only
  // stand in a corner of the screen with its title bar gone.
  const Qt::WindowStates refused = Qt::WindowMaximized | Qt::WindowFullScreen;
  if (windowState() & refused)
    setWindowState(windowState() & ~refused);
}

void TForm::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Once the window manager has framed the window its frame is known, and a
  // title bar may push the window past the bottom of the screen. Where it
  // stands meanwhile is the frame's business, not the place asked for. The
  // frame may come in steps (its extents, then their rounding at a scale
  // factor), so every new frame size is placed again; a window the user
  // drags keeps its frame and stays where it is put.
  const QSize frame = frameGeometry().size();
  if (placing_ && frame != size() && frame != framed_) {
    framed_ = frame;
    KeepOnScreen(QRect(placed_, frame));
  }
}

void TForm::KeepOnScreen(const QRect& frame) {
  placed_ = frame.topLeft();
  QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
  if (!screen)
    screen = this->screen();
  if (!screen)
    return;
  const QRect area = screen->availableGeometry();
  // The top left corner wins where the window is larger than the screen:
  // the title bar and the first controls stay within reach.
  const QPoint to(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())),
                  std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
  if (to != placed_) {
    placed_ = to;
    move(to);
  }
}

int TForm::FontHeight() const {
  return -font().pixelSize();
}

void TForm::SetFontHeight(int height) {
  QFont f = font();
  // Where the family is missing, a font of about its widths keeps captions
  // within the sizes the description gives them; then any sans serif. The
  // first installed one is chosen here, once: a font that names a missing
  // family costs a fallback search in every widget that lays out text.
  QStringList candidates = f.families();
  candidates << QStringLiteral("Microsoft Sans Serif") << QStringLiteral("Arial")
             << QStringLiteral("Liberation Sans") << QStringLiteral("Arimo")
             << QStringLiteral("Nimbus Sans") << QStringLiteral("DejaVu Sans Condensed");
  for (const QString& family : candidates) {
    if (QFontDatabase::hasFamily(family)) {
      candidates = {family};
      break;
    }
  }
  f.setFamilies(candidates);
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(height < 0 ? -height : height);
  setFont(f);
}

QMetaMethod TForm::FindMethod(const QByteArray& name, const QByteArray& parameters) const {
  const QByteArray signature = QMetaObject::normalizedSignature(name + '(' + parameters + ')');
  const int index = metaObject()->indexOfMethod(signature);
  if (index < 0) {
    throw Exception(QStringLiteral("Форма %1 не содержит обработчика %2")
                        .arg(objectName(), QString::fromLatin1(signature)));
  }
  return metaObject()->method(index);
}

void TForm::Loaded() {
  for (QObject* child : findChildren<QObject*>()) {
    auto* source = dynamic_cast<TEventSource*>(child);
    if (!source)
      continue;
    for (const QByteArray& property : child->dynamicPropertyNames()) {
      if (!property.startsWith("On"))
        continue;
      const QByteArray handler = child->property(property).toString().toLatin1();
      if (!source->BindEvent(property, handler, *this)) {
        throw Exception(QStringLiteral("Элемент %1 не имеет события %2")
                            .arg(child->objectName(), QString::fromLatin1(property)));
      }
    }
  }
}

bool TEventSource::BindEvent(const QByteArray& event, const QByteArray& handler, TForm& form) {
  for (const auto& [name, bind] : binders_) {
    if (name == event) {
      bind(form, handler);
      return true;
    }
  }
  return false;
}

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
    // The program reads no command line; Qt still wants a program name.
    static int argc = 1;
    static char name[] = "polygcd";
    static char* argv[] = {name, nullptr};
    platform_ = std::make_unique<QApplication>(argc, argv);
    QGuiApplication::setDesktopFileName(QCoreApplication::applicationName());
  }
  // The interface is Russian whatever the user's locale, Qt's own texts too:
  // the context menus of the text fields, the buttons of the message boxes.
  QCoreApplication* platform = QCoreApplication::instance();
  const QString translation = QStringLiteral("qtbase_ru");
  if (!platform->findChild<QTranslator*>(translation, Qt::FindDirectChildrenOnly)) {
    auto* translator = new QTranslator(platform);
    translator->setObjectName(translation);
    if (translator->load(translation, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QCoreApplication::installTranslator(translator);
    else
      delete translator;
  }
  // The program's icon is its resource MAINICON, when it has one. Read as an
  // image: an icon made from a file name would first look its name up in the
  // MIME database, which costs more than the whole image.
  const QPixmap icon(QStringLiteral(":/MAINICON"));
  if (!icon.isNull())
    QApplication::setWindowIcon(QIcon(icon));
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
  QApplication::exec();
  // The program shuts down: its forms first, then the platform.
  mainForm_ = nullptr;
  forms_.clear();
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
  QMessageBox::critical(QApplication::activeWindow(), CaptionOfProgram(mainForm_), E.Message());
}

void TApplication::HandleException(TForeignError foreign) {
  try {
    throw;
  } catch (const Exception& e) {
    ShowException(e);
  } catch (const std::exception& e) {
    ShowException(foreign == TForeignError::What ? Exception(QString::fromLocal8Bit(e.what()))
                                                 : Exception());
  } catch (...) {
    ShowException(Exception());
  }
}
