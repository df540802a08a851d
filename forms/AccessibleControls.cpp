#include "AccessibleControls.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QLineEdit>
#include <QTableView>
#include <QWidget>

#include "Accessibility.h"
#include "FieldAccessible.h"
#include "GridAccessible.h"

namespace Accessibility {

namespace {

// The one factory: each kind of control is told apart by its class's name,
// so that this file needs no control's header and the controls need none of
// their descriptions.
QAccessibleInterface* ControlInterface(const QString&, QObject* object) {
  if (auto* action = qobject_cast<QAction*>(object))
    return MenuItemInterface(action);
  if (!object || !object->isWidgetType())
    return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  // A form is a window to a screen reader: Qt describes a bare widget as a
  // client area, which a screen reader does not take for a window and so
  // never tells its title.
  if (object->inherits("TForm"))
    return widget->isWindow() ? new QAccessibleWidget(widget, QAccessible::Window) : nullptr;
  if (object->inherits("TStringGrid"))
    return GridAccessibleInterface(static_cast<QTableView*>(widget));
  if (object->inherits("TCSpinEdit"))
    return SpinEditInterface(static_cast<QAbstractSpinBox*>(widget));
  if (auto* edit = qobject_cast<QLineEdit*>(object))
    return LineEditInterface(edit);
  return nullptr;
}

}  // namespace

void DescribeControls() {
  static const bool installed = [] {
    QAccessible::installFactory(ControlInterface);
    return true;
  }();
  (void)installed;
}

}  // namespace Accessibility
