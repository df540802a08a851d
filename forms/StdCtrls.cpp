#include "StdCtrls.h"

// Opaque, so that a frame laid over the edge of another hides that edge.
TGroupBox::TGroupBox(QWidget* parent) : QGroupBox(parent) {
  setAutoFillBackground(true);
}

TLabel::TLabel(QWidget* parent) : QLabel(parent) {}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
  PublishEvent("OnClick", OnClick);
  connect(this, &QPushButton::clicked, this, [this] { Application->Dispatch(OnClick, this); });
}
