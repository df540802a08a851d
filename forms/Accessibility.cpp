#include "Accessibility.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QWindow>
#include <map>
#include <set>
#include <vector>

namespace Accessibility {

QWindow* PartAccessible::window() const {
  return owner_ ? owner_->window()->windowHandle() : nullptr;
}

namespace {

// A notification that comes up beside a control and says its text: a screen
// reader speaks a notification as it shows, wherever the focus is. Qt 6.4
// has no announcement of its own, and what it sends when a name or a
// description changes carries no text.
class Notice : public PartAccessible {
 public:
  using PartAccessible::PartAccessible;
  void SetText(const QString& text) { text_ = text; }

  bool isValid() const override { return owner_; }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  // The application's: Orca reads one inside a dialog after the whole dialog.
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(qApp);
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? text_ : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return QRect(); }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.invisible = !owner_;
    return s;
  }

 private:
  QString text_;
};

// Keys reach the items of a menu that do not apply at the moment, which
// are drawn as before.
class MenuStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_Menu_AllowActiveAndDisabled)
      return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// A screen reader says nothing of a menu that opens until an item is
// chosen: a focus event for the menu itself it drops, as a popup is no one's
// child. A menu that shows is told as a notification.
class MenuTracker : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && QAccessible::isActive())
      Announce(static_cast<QWidget*>(watched),
               QCoreApplication::translate("Accessibility", "Context menu"));
    return QObject::eventFilter(watched, event);
  }
};

std::set<const QMenu*>& ToldMenus() {
  static std::set<const QMenu*> menus;
  return menus;
}

// An item of a menu that TellMenu knows, which gives its shortcut as its
// key binding in the form a screen reader reads (mnemonic; the full key
// sequence; the shortcut): Qt gives the shortcut alone, which is read as
// no shortcut.
class MenuItemAccessible : public PartAccessible, public QAccessibleActionInterface {
 public:
  MenuItemAccessible(QMenu* menu, QAction* action)
      : PartAccessible(menu), menu_(menu), action_(action) {}

  bool isValid() const override { return menu_ && action_; }
  QObject* object() const override { return action_; }

  QAccessible::Role role() const override {
    return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
  }
  QString text(QAccessible::Text t) const override {
    if (!isValid())
      return QString();
    if (t == QAccessible::Name) {
      QString name = action_->text().section(u'\t', 0, 0);
      name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
      return name.replace(QStringLiteral("&&"), QStringLiteral("&"));
    }
    if (t == QAccessible::Accelerator)
      return action_->shortcut().toString(QKeySequence::NativeText);
    return QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid())
      return QRect();
    const QRect r = menu_->actionGeometry(action_);
    return QRect(menu_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.invisible = !action_->isVisible() || !menu_->isVisible();
    s.disabled = !action_->isEnabled();
    s.focusable = true;
    s.focused = menu_->activeAction() == action_;
    s.hotTracked = s.focused;
    s.checkable = action_->isCheckable();
    s.checked = action_->isChecked();
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                             : nullptr;
  }

  // QAccessibleActionInterface
  // An item that does not apply at the moment still tells its keys.
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction() && isValid() && action_->isEnabled()) {
      menu_->hide();
      action_->trigger();
    }
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    if (name != pressAction() || !isValid() || action_->shortcut().isEmpty())
      return {};
    const QString keys = action_->shortcut().toString(QKeySequence::NativeText);
    return {QString(), keys, keys};
  }

 private:
  QPointer<QMenu> menu_;
  QPointer<QAction> action_;
};

}  // namespace

QAccessibleInterface* MenuItemInterface(QAction* action) {
  for (QObject* shown : action->associatedObjects()) {
    auto* menu = qobject_cast<QMenu*>(shown);
    if (menu && ToldMenus().count(menu))
      return new MenuItemAccessible(menu, action);
  }
  return nullptr;
}

void TellMenu(QMenu* menu) {
  // The application's style as it is when the menu is made; the widget
  // forgets its style if the style goes first.
  auto* style = new MenuStyle(QStyleFactory::create(QApplication::style()->name()));
  style->setParent(menu);
  menu->setStyle(style);
  menu->installEventFilter(new MenuTracker(menu));
  ToldMenus().insert(menu);
  QObject::connect(menu, &QObject::destroyed, [menu] { ToldMenus().erase(menu); });
}

void Announce(QWidget* widget, const QString& text) {
  // A screen reader reads a notification's text when it comes to its event,
  // which may be after the next one: each of the last few keeps its own.
  constexpr std::size_t kKept = 8;
  struct Notices {
    std::vector<QAccessible::Id> ids;
    std::size_t next = 0;
  };
  static std::map<QWidget*, Notices> notices;
  auto it = notices.find(widget);
  if (it == notices.end()) {
    it = notices.emplace(widget, Notices()).first;
    QObject::connect(widget, &QObject::destroyed, [widget] {
      const auto gone = notices.find(widget);
      for (QAccessible::Id id : gone->second.ids)
        QAccessible::deleteAccessibleInterface(id);
      notices.erase(gone);
    });
  }
  Notices& kept = it->second;
  if (kept.ids.size() < kKept)
    kept.ids.push_back(QAccessible::registerAccessibleInterface(new Notice(widget)));
  const QAccessible::Id id = kept.ids[kept.next++ % kKept];
  auto* notice = static_cast<Notice*>(QAccessible::accessibleInterface(id));
  notice->SetText(text);
  QAccessibleEvent shown(notice, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

}  // namespace Accessibility
