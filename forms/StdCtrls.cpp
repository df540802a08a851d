#include "StdCtrls.h"

// Opaque, so that a frame laid over the edge of another hides that edge.
TGroupBox::TGroupBox(QWidget* parent) : QGroupBox(parent) {
  setAutoFillBackground(true);
}

TLabel::TLabel(QWidget* parent) : QLabel(parent) {}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, [this] { Application->Dispatch(OnClick, this); });
}

bool TButton::BindEvent(const QByteArray& event, const QByteArray& handler, TForm& form) {
  if (event != "OnClick")
    return false;
  OnClick = form.MethodAddress(handler);
  return true;
}
