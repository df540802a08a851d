#include "StdCtrls.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComplex>
#include <algorithm>

#include "Application.h"

namespace {

// A frame's style, changed in two ways.
// Some styles (Qt's Windows style) indent a frame's caption by a fixed margin
// and cut a caption longer than the room that leaves at the frame's right
// edge; such a caption is moved left just far enough to show whole.
// Fusion draws the frame by stretching a translucent picture over the whole
// box. Qt's raster engine hands each such fill of more than 95 rows to its
// thread pool and waits for it, after reading the picture through every image
// plugin installed: the larger part of the window's first paint. Here its
// outline is drawn instead, in the colour that the picture's grey gives over
// the box's background and where the picture puts it; left out are the inner
// shade and the tint of the inside, a few per cent darker than the background.
class TCaptionStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                       SubControl subControl, const QWidget* widget) const override {
    QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    if (control == CC_GroupBox && subControl == SC_GroupBoxLabel) {
      const int overflow = rect.right() - option->rect.right();
      if (overflow > 0)
        rect.translate(-std::min(overflow, rect.left() - option->rect.left()), 0);
    }
    return rect;
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    const QBrush background = option->palette.window();
    if (element != PE_FrameGroupBox || baseStyle()->name() != QLatin1String("fusion") ||
        background.style() != Qt::SolidPattern) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    // Fusion's frame starts 3 px below the caption's line.
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    const bool captioned = !box || box->isCheckable() || !box->title().isEmpty();
    const int captionLine = captioned
                                ? std::max(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight),
                                           option->fontMetrics.height())
                                : 0;
    // The picture's outline is grey 117 at an opacity of 50/255, one pixel in
    // from its left and top edges and on its right and bottom ones.
    const QColor under = background.color();
    const auto over = [](int channel) { return (channel * (255 - 50) + 117 * 50 + 127) / 255; };
    const QColor outline(over(under.red()), over(under.green()), over(under.blue()));
    const QRect edge = option->rect.adjusted(1, captionLine + 3 + 1, 0, 0);
    painter->fillRect(QRect(edge.left(), edge.top(), edge.width(), 1), outline);
    painter->fillRect(QRect(edge.left(), edge.bottom(), edge.width(), 1), outline);
    painter->fillRect(QRect(edge.left(), edge.top(), 1, edge.height()), outline);
    painter->fillRect(QRect(edge.right(), edge.top(), 1, edge.height()), outline);
  }
};

}  // namespace

// Opaque, so that a frame laid over the edge of another hides that edge.
TGroupBox::TGroupBox(QWidget* parent) : QGroupBox(parent) {
  setAutoFillBackground(true);
  // The application's style as it is when the frame is made; the widget
  // forgets its style if the style goes first.
  auto* style = new TCaptionStyle(QStyleFactory::create(QApplication::style()->name()));
  style->setParent(this);
  setStyle(style);
}

TLabel::TLabel(QWidget* parent) : QLabel(parent) {}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
  PublishEvent("OnClick", OnClick);
  connect(this, &QPushButton::clicked, this, [this] { Application->Dispatch(OnClick, this); });
}

QString TButton::ShortCuts() const {
  return shortCuts_ ? QKeySequence::listToString(shortCuts_->shortcuts()) : QString();
}

void TButton::SetShortCuts(const QString& keys) {
  if (!shortCuts_) {
    shortCuts_ = new QAction(this);
    shortCuts_->setShortcutContext(Qt::WindowShortcut);
    addAction(shortCuts_);
    connect(shortCuts_, &QAction::triggered, this, [this] {
      if (QWidget* focus = QApplication::focusWidget()) {
        for (QWidget* w = focus->parentWidget(); w; w = w->parentWidget()) {
          if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            // commitData is a slot of the view's, and protected.
            QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection,
                                      Q_ARG(QWidget*, focus));
            break;
          }
        }
      }
      if (isEnabled())
        click();
    });
  }
  shortCuts_->setShortcuts(QKeySequence::listFromString(keys));
}

// QPushButton answers Return only in a dialog, as its default button; a
// focused button of a form is pressed by Return and Enter as by Space. Not
// made autoDefault, whose frame would change how the button is drawn.
void TButton::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      modifiers == Qt::NoModifier) {
    if (!event->isAutoRepeat())
      click();
    event->accept();
    return;
  }
  QPushButton::keyPressEvent(event);
}
