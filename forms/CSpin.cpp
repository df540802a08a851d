#include "CSpin.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <new>
#include <utility>

#include "Accessibility.h"
#include "ActionKeys.h"
#include "LineEditAccessible.h"

namespace {

// Qt's own description of a spin edit, which does not tell that the user
// cannot change a read-only one, with that added.
class SpinAccessible : public QAccessibleInterface {
 public:
  SpinAccessible(TCSpinEdit* spin, QAccessibleInterface* qt)
      : spin_(spin), qt_(qt), text_(spin->findChild<QLineEdit*>()) {}
  // Qt's cache keeps the spin edit's interface by object, which is this one.
  ~SpinAccessible() override { QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(qt_)); }

  bool isValid() const override { return spin_ && qt_->isValid(); }
  QObject* object() const override { return qt_->object(); }
  QWindow* window() const override { return qt_->window(); }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    return qt_->relations(match);
  }
  QAccessibleInterface* focusChild() const override { return qt_->focusChild(); }
  QAccessibleInterface* childAt(int x, int y) const override { return qt_->childAt(x, y); }
  QAccessibleInterface* parent() const override { return qt_->parent(); }
  QAccessibleInterface* child(int index) const override { return qt_->child(index); }
  int childCount() const override { return qt_->childCount(); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return qt_->indexOfChild(child);
  }
  // A screen reader does not say a spin box's read-only state: its
  // description does.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description && spin_ && spin_->isReadOnly() && qt_->text(t).isEmpty())
      return Accessibility::ReadOnlyDescription;
    return qt_->text(t);
  }
  void setText(QAccessible::Text t, const QString& text) override { qt_->setText(t, text); }
  QRect rect() const override { return qt_->rect(); }
  QAccessible::Role role() const override { return qt_->role(); }
  QAccessible::State state() const override {
    QAccessible::State s = qt_->state();
    if (spin_ && spin_->isReadOnly())
      s.readOnly = true;
    else
      s.editable = true;
    return s;
  }
  QColor foregroundColor() const override { return qt_->foregroundColor(); }
  QColor backgroundColor() const override { return qt_->backgroundColor(); }
  // The field's text as every line edit's: Qt's spin box answers with a
  // line edit's interface of its own, past the factories.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface)
      return static_cast<QAccessibleTextInterface*>(&text_);
    if (t == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(&text_);
    return qt_->interface_cast(t);
  }

 private:
  QPointer<TCSpinEdit> spin_;
  QAccessibleInterface* qt_;
  Accessibility::LineEditText text_;
};

QAccessibleInterface* SpinAccessibility(const QString&, QObject* object) {
  static QObject* asking = nullptr;
  auto* spin = qobject_cast<TCSpinEdit*>(object);
  if (!spin || object == asking)
    return nullptr;  // Qt's own description, asked for below
  asking = spin;
  QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(spin);
  asking = nullptr;
  return qt ? new SpinAccessible(spin, qt) : nullptr;
}

}  // namespace

TCSpinEdit::TCSpinEdit(QWidget* parent) : QSpinBox(parent) {
  PublishEvent("OnChange", OnChange);
  Accessibility::InstallFactory(SpinAccessibility);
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
