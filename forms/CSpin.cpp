#include "CSpin.h"

#include <QSignalBlocker>

TCSpinEdit::TCSpinEdit(QWidget* parent) : QSpinBox(parent) {
  PublishEvent("OnChange", OnChange);
  // A change by the user arrives here from Qt's event loop; its handler's
  // errors are reported and go no further.
  connect(this, &QSpinBox::valueChanged, this, [this] { Application->Dispatch(OnChange, this); });
}

void TCSpinEdit::SetValue(int value) {
  const int old = Value();
  {
    const QSignalBlocker quiet(this);
    setValue(value);
  }
  // Run outside of Qt's signal so that an error goes back to the caller.
  if (Value() != old && OnChange)
    OnChange(this);
}
