/*
 * AddCommand hangs an action with its keys on a widget; RunActionOfKey searches that widget's
 * actions for the key of an event and takes the first enabled, visible match.
 */
#include "ActionKeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>
#include <utility>

QAction* AddCommand(QWidget* owner, const QString& text, const QList<QKeySequence>& keys,
                    std::function<void()> run) {
  auto* action = new QAction(text, owner);
  action->setShortcuts(keys);
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(action, &QAction::triggered, owner, std::move(run));
  owner->addAction(action);
  return action;
}

bool RunActionOfKey(const QWidget* owner, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
    return false;
  const QKeyCombination pressed = static_cast<QKeyEvent*>(event)->keyCombination();
  const QKeySequence key(pressed);
  // Qt marks a keypad key with a modifier of its own; with it removed, Ctrl and the keypad's plus
  // also match Ctrl++.
  const QKeySequence offKeypad(
      QKeyCombination(pressed.keyboardModifiers() & ~Qt::KeypadModifier, pressed.key()));
  for (QAction* action : owner->actions()) {
    if (action->isEnabled() && action->isVisible() &&
        (action->shortcuts().contains(key) || action->shortcuts().contains(offKeypad))) {
      // Accepting the override makes Qt deliver the key as an ordinary press, which triggers the
      // action on the next call; triggering here too would run it twice.
      if (event->type() == QEvent::ShortcutOverride)
        event->accept();
      else
        action->trigger();
      return true;
    }
  }
  return false;
}
