#include "Forms.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPixmap>
#include <QVariant>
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

int TForm::FindMethod(const QByteArray& name, const QByteArray& parameters) const {
  const QByteArray signature = QMetaObject::normalizedSignature(name + '(' + parameters + ')');
  const int index = metaObject()->indexOfMethod(signature);
  if (index < 0) {
    throw Exception(QStringLiteral("Форма %1 не содержит обработчика %2")
                        .arg(objectName(), QString::fromLatin1(signature)));
  }
  return index;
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
  QMessageBox::critical(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(),
                        E.Message());
}

void TApplication::HandleException(TObject*) {
  try {
    throw;
  } catch (const Exception& e) {
    ShowException(e);
  } catch (const std::exception& e) {
    ShowException(Exception(QString::fromLocal8Bit(e.what())));
  } catch (...) {
    ShowException(Exception());
  }
}
