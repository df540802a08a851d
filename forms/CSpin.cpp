#include "CSpin.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <new>
#include <utility>

#include "AccessibleControls.h"
#include "ActionKeys.h"

TCSpinEdit::TCSpinEdit(QWidget* parent) : QSpinBox(parent) {
  PublishEvent("OnChange", OnChange);
  Accessibility::DescribeControls();
  // The wheel only turns a spin edit the user has put the focus in, so that
  // scrolling past it leaves its value alone.
  setFocusPolicy(Qt::StrongFocus);
  // QAbstractSpinBox repeats valueChanged for the value it already has on
  // Return and on leaving the field; only a new value is a change.
  connect(this, &QSpinBox::valueChanged, this, [this](int value) {
    if (value == reported_)
      return;
    emit UserChanging(std::exchange(reported_, value));
    Application->Dispatch(OnChange, this);
    emit UserChanged();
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

void TCSpinEdit::SetUndoStack(QUndoStack* stack) {
  undo_ = stack;
  if (undoAction_)
    return;
  // Qt's own texts for the text's undo and redo, in the interface's language.
  undoAction_ = AddCommand(this, QCoreApplication::translate("QLineEdit", "&Undo"),
                           {QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] {
                             if (undo_)
                               undo_->undo();
                           });
  redoAction_ = AddCommand(
      this, QCoreApplication::translate("QLineEdit", "&Redo"),
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}, [this] {
        if (undo_)
          undo_->redo();
      });
}

bool TCSpinEdit::event(QEvent* event) {
  // Before the text field, which would take the keys for its own undo.
  if (undoAction_ && !isReadOnly() && RunActionOfKey(this, event))
    return true;
  // The text field reads the clipboard's text whole at a paste: memory may
  // run out there before anything changed.
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
    try {
      return QSpinBox::event(event);
    } catch (const std::bad_alloc&) {
      Application->ShowException(EOutOfMemory(tr("the paste was not done")));
      return true;
    }
  }
  return QSpinBox::event(event);
}

// The menu Qt's spin edit offers, with the owner's undo and redo in place of
// the text's. It pops up and goes on its own, as the grid's does.
void TCSpinEdit::contextMenuEvent(QContextMenuEvent* event) {
  if (!undoAction_ || isReadOnly()) {
    QSpinBox::contextMenuEvent(event);
    return;
  }
  QMenu* menu = lineEdit()->createStandardContextMenu();
  if (!menu)
    return;
  // Gone with the spin edit, should it go while the menu shows.
  menu->setParent(this, menu->windowFlags());
  // The text field's own undo and redo, known by their texts (Qt 6.4 gives
  // them no names), the shortcut after a tab.
  auto ofText = [](const QAction* action, const char* text) {
    return action->text().section(QLatin1Char('\t'), 0, 0) ==
           QCoreApplication::translate("QLineEdit", text);
  };
  for (QAction* action : menu->actions()) {
    QAction* ours = ofText(action, "&Undo")   ? undoAction_
                    : ofText(action, "&Redo") ? redoAction_
                                              : nullptr;
    if (ours) {
      ours->setText(action->text().section(QLatin1Char('\t'), 0, 0));
      menu->insertAction(action, ours);
      menu->removeAction(action);
    }
  }
  undoAction_->setEnabled(undo_ && undo_->canUndo());
  redoAction_->setEnabled(undo_ && undo_->canRedo());
  menu->addSeparator();
  const StepEnabled steps = stepEnabled();
  QAction* up = menu->addAction(QCoreApplication::translate("QAbstractSpinBox", "&Step up"));
  up->setEnabled(steps & StepUpEnabled);
  connect(up, &QAction::triggered, this, [this] { stepBy(1); });
  QAction* down = menu->addAction(QCoreApplication::translate("QAbstractSpinBox", "Step &down"));
  down->setEnabled(steps & StepDownEnabled);
  connect(down, &QAction::triggered, this, [this] { stepBy(-1); });
  connect(menu, &QMenu::aboutToHide, this, [this, menu] {
    // The keys stay with the actions, which ask the stack for themselves.
    undoAction_->setEnabled(true);
    redoAction_->setEnabled(true);
    menu->deleteLater();
  });
  menu->popup(event->reason() == QContextMenuEvent::Mouse
                  ? event->globalPos()
                  : mapToGlobal(QPoint(width() / 2, height() / 2)));
  event->accept();
}

void TCSpinEdit::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    event->ignore();
    return;
  }
  QSpinBox::wheelEvent(event);
}
