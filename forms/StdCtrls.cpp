#include "StdCtrls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComplex>
#include <algorithm>

namespace {

// Some styles (Qt's Windows style) indent a frame's caption by a fixed margin
// and cut a caption longer than the room that leaves at the frame's right
// edge; such a caption is moved left just far enough to show whole.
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
