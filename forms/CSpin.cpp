#include "CSpin.h"

#include <QSignalBlocker>
#include <QWheelEvent>

TCSpinEdit::TCSpinEdit(QWidget* parent) : QSpinBox(parent) {
  PublishEvent("OnChange", OnChange);
  // The wheel only turns a spin edit the user has put the focus in, so that
  // scrolling past it leaves its degree alone.
  setFocusPolicy(Qt::StrongFocus);
  // QAbstractSpinBox repeats valueChanged for the value it already has on
  // Return and on leaving the field; only a new value is a change.
  connect(this, &QSpinBox::valueChanged, this, [this](int value) {
    if (value == reported_)
      return;
    reported_ = value;
    Application->Dispatch(OnChange, this);
  });
}

void TCSpinEdit::SetValue(int value) {
  const int old = Value();
  Restore(value);
  // Run outside of Qt's signal so that an error goes back to the caller.
  if (Value() != old && OnChange)
    OnChange(this);
}

void TCSpinEdit::Restore(int value) {
  {
    const QSignalBlocker quiet(this);
    setValue(value);
  }
  reported_ = Value();
}

void TCSpinEdit::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    event->ignore();
    return;
  }
  QSpinBox::wheelEvent(event);
}
