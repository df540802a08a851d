// Where the window opens and what its title bar lets the user do, on a bare
// X server, under a window manager, at a scale factor of 2 and on Wayland.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <memory>

#include "Main.h"

namespace {

// The CTest entry names the window manager the X server runs, if any.
QString WindowManager() {
  return qEnvironmentVariable("POLYGCD_WINDOW_MANAGER");
}

bool OnWayland() {
  return QGuiApplication::platformName() == "wayland";
}

class Placement : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm1>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    if (!WindowManager().isEmpty()) {
      // The window manager frames the window after it is shown.
      EXPECT_TRUE(QTest::qWaitFor([this] { return form->frameGeometry() != form->geometry(); }))
          << "the window manager put no frame around the window";
    }
    area = form->screen()->availableGeometry();
  }

  std::unique_ptr<TForm1> form;
  QRect area;
};

}  // namespace

// At its described place when it fits there, frame and all; otherwise moved
// just far enough that all of it lies on the screen.
TEST_F(Placement, OpensAtItsPlaceOrWhollyOnTheScreen) {
  EXPECT_EQ(form->size(), QSize(490, 490));
  if (OnWayland()) {
    // The compositor places a Wayland client's window; the client cannot.
    GTEST_SKIP() << "a Wayland client does not place its window";
  }
  const QRect described(QPoint(262, 120), form->frameGeometry().size());
  if (area.contains(described)) {
    EXPECT_EQ(form->pos(), QPoint(262, 120));
  } else {
    // At a scale factor a frame of odd device pixels has half-pixel margins,
    // which the frame's geometry in device-independent pixels rounds up: it
    // may stand out by one such pixel though the window fits on the screen.
    const int rounding = form->devicePixelRatio() > 1 ? 1 : 0;
    auto fits = [&](const QRect& frame) {
      return area.contains(frame.adjusted(0, 0, -rounding, -rounding));
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return fits(form->frameGeometry()); }));
    const QRect frame = form->frameGeometry();
    EXPECT_TRUE(fits(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                             << frame.height() << " on " << area.width() << "x" << area.height();
    // Moved no further than needed: against the right and bottom edges.
    EXPECT_NEAR(frame.right(), area.right(), rounding);
    EXPECT_NEAR(frame.bottom(), area.bottom(), rounding);
  }
}

// Maximise and full screen, asked for by a title bar's button or a window
// manager's key, leave the window as it is.
TEST_F(Placement, RefusesMaximisedAndFullScreen) {
  if (OnWayland()) {
    // Qt asks the compositor for the state before the window can refuse it,
    // and acknowledges the compositor's maximised size with its own fixed
    // one; weston ends a client that does so with a protocol error.
    GTEST_SKIP() << "weston ends a fixed-size client that acknowledges maximised";
  }
  for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
    form->setWindowState(state);
    QTest::qWait(100);
    EXPECT_FALSE(form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    EXPECT_EQ(form->size(), QSize(490, 490));
    EXPECT_TRUE(form->isVisible());
  }
}

// What the window manager offers for the window: closing and moving, no
// resizing and no maximising.
TEST_F(Placement, WindowManagerOffersNoResizeOrMaximise) {
  if (WindowManager().isEmpty() || QGuiApplication::platformName() != "xcb")
    GTEST_SKIP() << "needs an X server with a window manager";
  QProcess xprop;
  xprop.start("xprop", {"-id", QString::number(form->winId()), "_NET_WM_ALLOWED_ACTIONS"});
  ASSERT_TRUE(xprop.waitForFinished(5000));
  const QString actions = QString::fromLatin1(xprop.readAllStandardOutput());
  SCOPED_TRACE(actions.toStdString());
  EXPECT_TRUE(actions.contains("_NET_WM_ACTION_CLOSE"));
  EXPECT_TRUE(actions.contains("_NET_WM_ACTION_MOVE"));
  EXPECT_FALSE(actions.contains("_NET_WM_ACTION_RESIZE"));
  EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MAXIMIZE"));
}
