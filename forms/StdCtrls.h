// The standard controls of the form layer: frame, caption, push button.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "Classes.h"
#include "Exception.h"
#include "Form.h"

// A framed panel with a caption (the group box's title).
class TGroupBox : public QGroupBox {
  Q_OBJECT
 public:
  explicit TGroupBox(QWidget* parent = nullptr);
  String Caption() const { return title(); }
};

// A static caption.
class TLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TLabel(QWidget* parent = nullptr);
  String Caption() const { return text(); }
};

// A push button; OnClick runs when it is clicked, by mouse or keyboard
// (Space, Return or Enter while it has the focus).
class TButton : public QPushButton, public TEventSource {
  Q_OBJECT
 public:
  explicit TButton(QWidget* parent = nullptr);
  String Caption() const { return text(); }

  TNotifyEvent OnClick;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
