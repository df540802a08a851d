#include "ActiveWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <utility>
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

// Counts the update requests that reach a window.
class UpdateRequests : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest)
      ++count;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

namespace {

// The windows that are to settle: `window` and every other window shown, as
// a tooltip, a menu or a message box goes with the window it belongs to, or
// when the window it belongs to stops being the active one.
std::vector<QPointer<QWidget>> ShownWindows(QWidget* window) {
  std::vector<QPointer<QWidget>> shown;
  if (window && window->isVisible() && window->windowHandle())
    shown.emplace_back(window);
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other != window && other->isVisible() && other->windowHandle())
      shown.emplace_back(other);
  }
  return shown;
}

// Settles the frames of `windows`; returns those whose drawing it stopped.
std::vector<QPointer<QWidget>> Settle(const std::vector<QPointer<QWidget>>& windows) {
  std::vector<QPointer<QWidget>> stopped;
  if (QGuiApplication::platformName() != "wayland")
    return stopped;
  // Nothing is drawn from here on, so no new frame callback goes out.
  for (const QPointer<QWidget>& window : windows) {
    if (window && window->updatesEnabled()) {
      window->setUpdatesEnabled(false);
      stopped.push_back(window);
    }
  }
  // A callback that has come back queues the delivery of a pending update,
  // and that delivery does not look whether a newer callback is on its way:
  // what is queued goes first.
  QTest::qWait(20);
  // Now the update requested of each comes through once no callback of it is
  // on its way: at once, or when the one still out comes back and has been
  // handled.
  std::vector<std::pair<QPointer<QWindow>, std::unique_ptr<UpdateRequests>>> waits;
  for (const QPointer<QWidget>& window : windows) {
    if (!window || !window->windowHandle())
      continue;
    auto requests = std::make_unique<UpdateRequests>();
    window->windowHandle()->installEventFilter(requests.get());
    window->windowHandle()->requestUpdate();
    waits.emplace_back(window->windowHandle(), std::move(requests));
  }
  (void)QTest::qWaitFor(
      [&] {
        return std::all_of(waits.begin(), waits.end(),
                           [](const auto& wait) { return !wait.first || wait.second->count > 0; });
      },
      5000);
  for (auto& [handle, requests] : waits) {
    if (handle)
      handle->removeEventFilter(requests.get());
  }
  return stopped;
}

}  // namespace

// The other windows draw again; what that asks for is drawn when events are
// next handled, which a window about to go leaves no time for.
void SettleFrames(QWidget* window) {
  for (const QPointer<QWidget>& shown : Settle(ShownWindows(window))) {
    if (shown && shown != window)
      shown->setUpdatesEnabled(true);
  }
}

void HideSettled(QWidget* window, const std::function<void()>& hide) {
  const std::vector<QPointer<QWidget>> stopped = Settle(ShownWindows(window));
  hide();
  for (const QPointer<QWidget>& shown : stopped) {
    if (shown)
      shown->setUpdatesEnabled(true);
  }
}
