// The spin edit of the form layer: an integer with up and down arrows, typed
// or stepped, between MinValue and MaxValue.
#pragma once

#include <QPointer>
#include <QSpinBox>
#include <QUndoStack>

#include "Classes.h"
#include "Forms.h"

// The form description sets it through QSpinBox's own properties (minimum,
// maximum, readOnly). OnChange runs at once whenever the value shown changes:
// by the arrows, by each keystroke that leaves a valid number, or by
// SetValue; setting the value already shown runs nothing, and neither do
// Return or leaving the field with the value unchanged. The wheel turns it
// only while it has the focus; otherwise the wheel goes on to its parent. A
// read-only spin edit refuses the user's changes, and says so to a screen
// reader; the program can still set it.
class TCSpinEdit : public QSpinBox, public TEventSource {
  Q_OBJECT
 public:
  explicit TCSpinEdit(QWidget* parent = nullptr);

  int Value() const { return value(); }
  // Clamped to MinValue..MaxValue. OnChange runs before SetValue returns, and
  // an exception from it reaches the caller.
  void SetValue(int value);
  // Puts back a value whose change OnChange has already seen (an undo puts
  // back the value together with what its handler changed then): OnChange
  // does not run, and the value counts as the one it last saw.
  void Restore(int value);

  int MinValue() const { return minimum(); }
  int MaxValue() const { return maximum(); }
  bool ReadOnly() const { return isReadOnly(); }

  TNotifyEvent OnChange;

  // The steps of an owner that keeps what the spin edit changes, together
  // with whatever else that change changed. From then on Ctrl+Z, Ctrl+Y and
  // Ctrl+Shift+Z, and the context menu's undo and redo, are the stack's: the
  // text's own undo knows nothing of a value set by the arrows, the Page keys
  // or the wheel, nor of what else a change of the value changed.
  void SetUndoStack(QUndoStack* stack);

 signals:
  // The user is changing the value from `from`; OnChange runs next.
  void UserChanging(int from);
  // The user changed the value, and OnChange has run.
  void UserChanged();

 protected:
  bool event(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QPointer<QUndoStack> undo_;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  // The value the last OnChange, or SetValue, saw.
  int reported_ = 0;
};
