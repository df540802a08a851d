#include "StdCtrls.h"

#include <QKeyEvent>

// Opaque, so that a frame laid over the edge of another hides that edge.
TGroupBox::TGroupBox(QWidget* parent) : QGroupBox(parent) {
  setAutoFillBackground(true);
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
