// What the form layer's controls share to describe themselves to a screen
// reader beyond Qt's own descriptions of its widgets.
#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;
class QMenu;

namespace Accessibility {

// Tells a screen reader `text` and leaves the focus where it is: a
// notification beside `widget` shows with the text. Saying the same text
// twice speaks it twice; a notification keeps its text while the next few
// come, as a screen reader may read it only then.
void Announce(QWidget* widget, const QString& text);

// Makes a screen reader hear `menu` as a menu when it opens, by any route,
// and every item in it, those that do not apply at the moment as unavailable:
// the keys reach them too. Call once per menu.
void TellMenu(QMenu* menu);

// The description of `action` as an item of a menu that TellMenu knows;
// none for any other action.
QAccessibleInterface* MenuItemInterface(QAction* action);

// A text of the layer's that is translated where it is used, not when the
// program starts, before its translation is installed.
struct TTranslatedText {
  const char* context;
  const char* source;
  operator QString() const { return QCoreApplication::translate(context, source); }
};

// What a screen reader hears as the description of a control the user
// cannot change.
inline constexpr TTranslatedText ReadOnlyDescription{
    "Accessibility", QT_TRANSLATE_NOOP("Accessibility", "Read only")};

// An accessible part of a widget that is no object of its own and has no
// children: it lives in its owner's window, under its owner's interface.
class PartAccessible : public QAccessibleInterface {
 public:
  explicit PartAccessible(QWidget* owner) : owner_(owner) {}

  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(owner_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }

 protected:
  QPointer<QWidget> owner_;
};

}  // namespace Accessibility
