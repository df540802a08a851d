// The keys of a control's actions, delivered in their turn.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QEvent;
class QWidget;

// A command of `owner`: an action with its text and keys, which work while
// the focus is in the owner or a widget inside it, and run `run`.
QAction* AddCommand(QWidget* owner, const QString& text, const QList<QKeySequence>& keys,
                    std::function<void()> run);

// Gives a key of one of `owner`'s actions (enabled and shown) to that action
// and says whether it did. The key's shortcut override is claimed, so that
// the key comes as a key press in its turn after the keys before it (a
// screen reader holds typed keys back for a moment, Qt's shortcut map does
// not wait for them), and the press runs the action. A key of the keypad
// also runs the action of the same key off it, as in Qt's shortcut map.
bool RunActionOfKey(const QWidget* owner, QEvent* event);
