#include "Form.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVariant>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "AccessibleControls.h"

namespace {

const Qt::WindowStates refusedStates = Qt::WindowMaximized | Qt::WindowFullScreen;

// A dialog on Wayland. A title bar's maximise button there (Qt's own
// decoration draws one whatever the window's flags say) asks the compositor
// before the window can refuse, and the compositor's grant has to be lived
// with for a frame:
// - weston grants maximise although the window's least and largest sizes
//   are equal, and ends the client whose next frame is not of the maximised
//   size: the user's typing would be lost with it. So from the request until
//   the compositor lets go of the state, the window may take any size, even
//   one smaller than the dialog (a screen at a scale factor may be).
// - weston forgets a request to leave a state that it receives before the
//   client's first frame in that state. So a granted state is refused once a
//   frame of it has been drawn.
class DialogOnWayland : public QObject {
 public:
  explicit DialogOnWayland(QWidget& form) : QObject(&form), form_(form) {
    QWindow* window = form.windowHandle();
    window->installEventFilter(this);
    form.installEventFilter(this);
    // Emitted within the request, before it reaches the compositor.
    connect(window, &QWindow::windowStateChanged, this, &DialogOnWayland::Asked);
    // A compositor may also ignore the request and answer nothing.
    unanswered_.setSingleShot(true);
    unanswered_.setInterval(3000);
    connect(&unanswered_, &QTimer::timeout, this, [this] {
      if (!granted_)
        TakeBackSize();
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &form_) {
      if (event->type() == QEvent::Paint && refuseAfterFrame_) {
        // The frame is handed to the compositor right after the painting.
        refuseAfterFrame_ = false;
        QTimer::singleShot(0, this, &DialogOnWayland::Refuse);
      }
      return false;
    }
    // The compositor's states, as it configures the window, come as
    // spontaneous state changes; the form sees each of them after this.
    if (event->type() == QEvent::WindowStateChange && event->spontaneous()) {
      const Qt::WindowStates states = form_.windowHandle()->windowStates();
      if (states & refusedStates) {
        refuseAfterFrame_ = true;
        form_.update();
      }
      if (states & Qt::WindowMaximized)
        granted_ = true;
      else if (granted_)
        TakeBackSize();
    }
    return false;
  }

 private:
  void Asked(Qt::WindowState state) {
    if (state != Qt::WindowMaximized || largest_.isValid())
      return;
    least_ = form_.minimumSize();
    largest_ = form_.maximumSize();
    form_.setMinimumSize(0, 0);
    form_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    unanswered_.start();
  }

  void Refuse() {
    QWindow* window = form_.windowHandle();
    if (window && (window->windowStates() & refusedStates))
      window->setWindowStates(window->windowStates() & ~refusedStates);
  }

  void TakeBackSize() {
    unanswered_.stop();
    granted_ = false;
    const QSize largest = std::exchange(largest_, QSize());
    if (largest.isValid()) {
      form_.setMinimumSize(least_);
      form_.setMaximumSize(largest);
    }
  }

  QWidget& form_;
  // The least and the largest size while they are lifted; invalid otherwise.
  QSize least_;
  QSize largest_;
  bool granted_ = false;
  bool refuseAfterFrame_ = false;
  QTimer unanswered_;
};
}  // namespace

TForm::TForm(QWidget* parent) : QWidget(parent) {
  Accessibility::DescribeControls();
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
  if (borderStyle_ == bsDialog && !onWayland_ &&
      QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    onWayland_ = new DialogOnWayland(*this);
  }
  // Before the window is mapped: a window manager that honours the position
  // asked for then shows it on the screen from the start.
  placing_ = true;
  KeepOnScreen(Frame());
}

void TForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || borderStyle_ != bsDialog)
    return;
  // A dialog's size is its layout; a maximised or full-screen one would only
  // stand in a corner of the screen with its title bar gone. A state that a
  // Wayland compositor granted is refused after a frame (DialogOnWayland).
  if (onWayland_ && event->spontaneous())
    return;
  if (windowState() & refusedStates)
    setWindowState(windowState() & ~refusedStates);
}

void TForm::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Once the window manager has framed the window its frame is known, and a
  // title bar may push the window past the bottom of the screen. Where it
  // stands meanwhile is the frame's business, not the place asked for. The
  // frame may come in steps (its extents, then their rounding at a scale
  // factor), so every new frame size is placed again; a window the user
  // drags keeps its frame and stays where it is put.
  PlaceFramed();
}

bool TForm::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  // A window manager may tell the frame's extents (a property of the window,
  // on X11) only after it has moved the window into its frame: no move
  // follows, and the frame is placed once Qt has read them. 28 is the X
  // protocol's PropertyNotify; the top bit marks a sent event.
  constexpr unsigned char propertyNotify = 28;
  if (placing_ && eventType == "xcb_generic_event_t" &&
      (static_cast<const unsigned char*>(message)[0] & 0x7f) == propertyNotify) {
    QMetaObject::invokeMethod(this, &TForm::PlaceFramed, Qt::QueuedConnection);
  }
  return QWidget::nativeEvent(eventType, message, result);
}

QRect TForm::Frame() const {
  // The widget's own frame geometry keeps the margins it read at the last
  // move or resize, which may have come before the window manager framed
  // the window; its window reads them as they are now.
  const QWindow* window = windowHandle();
  return window ? window->frameGeometry() : frameGeometry();
}

void TForm::PlaceFramed() {
  const QSize frame = Frame().size();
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
  // Installed means among the installed families: asking the font
  // database for each name would resolve it as an alias first, a pass of
  // fontconfig's substitution rules apiece.
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : candidates) {
    if (installed.contains(family, Qt::CaseInsensitive)) {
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
    throw Exception(
        tr("Form %1 has no handler %2").arg(objectName(), QString::fromLatin1(signature)));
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
        throw Exception(tr("Control %1 has no event %2")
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
