// The standard controls of the form layer: frame, caption, push button.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

class QAction;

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
// (Space, Return or Enter while it has the focus), or by one of its
// ShortCuts anywhere in its window ("F9; Ctrl+Return", in the portable
// form of QKeySequence). A shortcut keeps first what an open cell editor
// holds, as a click that takes the focus from the editor does.
class TButton : public QPushButton, public TEventSource {
  Q_OBJECT
  Q_PROPERTY(QString ShortCuts READ ShortCuts WRITE SetShortCuts)
 public:
  explicit TButton(QWidget* parent = nullptr);
  String Caption() const { return text(); }

  QString ShortCuts() const;
  void SetShortCuts(const QString& keys);

  TNotifyEvent OnClick;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QAction* shortCuts_ = nullptr;
};
