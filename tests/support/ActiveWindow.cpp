#include "ActiveWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <vector>

::testing::AssertionResult ShowActive(QWidget& window) {
  window.show();
  if (!QTest::qWaitForWindowExposed(&window))
    return ::testing::AssertionFailure() << "the window is not shown";
  if (QGuiApplication::platformName() == "wayland") {
    // A Wayland client cannot activate itself: the compositor gives a new
    // window its keyboard focus, and it may take a moment. Should it not
    // come, the window is made active for the widgets, as that focus makes it.
    if (!QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }, 1000)) {
      QT_WARNING_PUSH
      QT_WARNING_DISABLE_DEPRECATED
      QApplication::setActiveWindow(&window);
      QT_WARNING_POP
    }
  } else {
    // With no window manager (Xvfb) nobody activates the window but us.
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
  }
  if (QApplication::activeWindow() != &window)
    return ::testing::AssertionFailure() << "the window is not active";
  return ::testing::AssertionSuccess();
}

namespace {

// Notes the windows that an update request has reached.
class UpdateRequests : public QObject {
 public:
  QSet<QObject*> reached;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest)
      reached.insert(watched);
    return QObject::eventFilter(watched, event);
  }
};

// Settles the frames of every window shown, not only of the one that goes:
// a tooltip, a menu or a message box goes with the window it belongs to, or
// when that window stops being the active one. Returns the windows whose
// drawing it stopped.
std::vector<QPointer<QWidget>> SettleShownWindows() {
  std::vector<QPointer<QWidget>> stopped;
  if (QGuiApplication::platformName() != "wayland")
    return stopped;
  // Nothing is drawn from here on, so no new frame callback goes out.
  std::vector<QPointer<QWindow>> handles;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible() || !window->windowHandle())
      continue;
    handles.emplace_back(window->windowHandle());
    if (window->updatesEnabled()) {
      window->setUpdatesEnabled(false);
      stopped.emplace_back(window);
    }
  }
  // A callback that has come back queues the delivery of a pending update,
  // and that delivery does not look whether a newer callback is on its way:
  // what is queued goes first.
  QTest::qWait(20);
  // Now the update requested of each comes through once no callback of it is
  // on its way: at once, or when the one still out comes back and has been
  // handled.
  UpdateRequests requests;
  for (const QPointer<QWindow>& handle : handles) {
    if (!handle)
      continue;
    handle->installEventFilter(&requests);
    handle->requestUpdate();
  }
  (void)QTest::qWaitFor(
      [&] {
        return std::all_of(handles.begin(), handles.end(), [&](const QPointer<QWindow>& handle) {
          return !handle || requests.reached.contains(handle.data());
        });
      },
      5000);
  for (const QPointer<QWindow>& handle : handles) {
    if (handle)
      handle->removeEventFilter(&requests);
  }
  return stopped;
}

}  // namespace

// The other windows draw again; what that asks for is drawn when events are
// next handled, which a window about to go leaves no time for.
void SettleFrames(QWidget* window) {
  for (const QPointer<QWidget>& shown : SettleShownWindows()) {
    if (shown && shown != window)
      shown->setUpdatesEnabled(true);
  }
}

void HideSettled(QWidget*, const std::function<void()>& hide) {
  const std::vector<QPointer<QWidget>> stopped = SettleShownWindows();
  hide();
  for (const QPointer<QWidget>& shown : stopped) {
    if (shown)
      shown->setUpdatesEnabled(true);
  }
}
