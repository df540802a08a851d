// Where the window opens and what its title bar lets the user do, on a bare
// X server, under a window manager, at a scale factor of 2 and on Wayland.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ActiveWindow.h"
#include "Main.h"

namespace {

// The CTest entry names the window manager the X server runs, if any.
QString WindowManager() {
  return qEnvironmentVariable("POLYGCD_WINDOW_MANAGER");
}

bool OnWayland() {
  return QGuiApplication::platformName() == "wayland";
}

// What the X server and the window manager say of a window, for a failure's
// message: its map state, the window manager's state for it, and the windows
// the window manager manages.
std::string WhatTheServerSays(const QWidget& window) {
  if (QGuiApplication::platformName() != "xcb")
    return {};
  QString said;
  const QString id = QString::number(window.winId());
  for (const QStringList& command :
       {QStringList{"xwininfo", "-id", id},
        QStringList{"xprop", "-id", id, "WM_STATE", "_NET_WM_STATE", "_NET_FRAME_EXTENTS"},
        QStringList{"xprop", "-root", "_NET_CLIENT_LIST", "_NET_ACTIVE_WINDOW"}}) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.first(), command.mid(1));
    process.waitForFinished(5000);
    said += command.join(' ') + ":\n" + QString::fromLocal8Bit(process.readAll()) + "\n";
  }
  const QMargins margins = window.windowHandle()->frameMargins();
  said += QString("Qt's frame margins: %1 %2 %3 %4\n")
              .arg(margins.left())
              .arg(margins.top())
              .arg(margins.right())
              .arg(margins.bottom());
  return said.toStdString();
}

class Placement : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm1>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get())) << WhatTheServerSays(*form);
    if (!WindowManager().isEmpty()) {
      // The window manager frames the window after it is shown.
      EXPECT_TRUE(QTest::qWaitFor([this] { return Frame() != form->geometry(); }))
          << "the window manager put no frame around the window\n"
          << WhatTheServerSays(*form);
    }
    area = form->screen()->availableGeometry();
  }
  void TearDown() override { SettleFrames(form.get()); }

  // The window with its frame as the window manager has it now (the
  // widget's frameGeometry() keeps margins from its last move or resize).
  QRect Frame() const { return form->windowHandle()->frameGeometry(); }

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
  const QRect described(QPoint(262, 120), Frame().size());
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
    // The frame may come in steps (its extents, then their rounding at a
    // scale factor), each placed again: what counts is where it settles.
    auto placed = [&](const QRect& frame) {
      return fits(frame) && std::abs(frame.right() - area.right()) <= rounding &&
             std::abs(frame.bottom() - area.bottom()) <= rounding;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return placed(Frame()); }));
    const QRect frame = Frame();
    EXPECT_TRUE(fits(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                             << frame.height() << " on " << area.width() << "x" << area.height();
    // Moved no further than needed: against the right and bottom edges.
    EXPECT_NEAR(frame.right(), area.right(), rounding);
    EXPECT_NEAR(frame.bottom(), area.bottom(), rounding);
  }
}

// Maximise and full screen leave the window as it is, asked for by a window
// manager's key (the widget's state) or by a title bar's button (the
// window's state, as Qt's own decoration on Wayland asks). The window keeps
// repainting meanwhile, as a blinking cursor makes it: a compositor that
// grants maximise ends a client whose frame then has any other size.
TEST_F(Placement, RefusesMaximisedAndFullScreen) {
  QTimer repaint;
  QObject::connect(&repaint, &QTimer::timeout, form.get(), [this] { form->update(); });
  repaint.start(1);
  const Qt::WindowStates refused = Qt::WindowMaximized | Qt::WindowFullScreen;
  // On X11 the window manager draws the title bar, and its button reaches the
  // window as the window manager's request.
  const std::vector<bool> routes = OnWayland() ? std::vector{false, true} : std::vector{false};
  for (const bool titleBar : routes) {
    for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
      SCOPED_TRACE(::testing::Message() << (titleBar ? "title bar " : "window manager ") << state);
      if (titleBar)
        form->windowHandle()->setWindowStates(state);
      else
        form->setWindowState(state);
      EXPECT_TRUE(QTest::qWaitFor([&] {
        return !(form->windowState() & refused) && form->size() == QSize(490, 490) &&
               form->maximumSize() == QSize(490, 490);
      }));
      // Long enough for a compositor's answers and a few frames.
      QTest::qWait(200);
      EXPECT_FALSE(form->windowState() & refused);
      EXPECT_FALSE(form->windowHandle()->windowStates() & refused);
      EXPECT_EQ(form->size(), QSize(490, 490));
      EXPECT_TRUE(form->isVisible());
    }
  }
}

// What an X11 window asks of its window manager (its own properties, so on
// a bare server too): the title bar's close button and window menu and no
// minimise or maximise (Motif's hints, which xfwm4 and metacity draw by),
// as a main window: of the normal type and transient for none, so that it
// stays in the taskbar and Alt+Tab.
TEST_F(Placement, AsksForCloseOnlyAsAMainWindow) {
  if (QGuiApplication::platformName() != "xcb")
    GTEST_SKIP() << "window manager hints are X11's";
  const QString id = QString::number(form->winId());
  QProcess xprop;
  xprop.start("xprop", {"-id", id, "-notype", "_MOTIF_WM_HINTS", "_NET_WM_WINDOW_TYPE",
                        "WM_TRANSIENT_FOR", "_NET_WM_STATE"});
  ASSERT_TRUE(xprop.waitForFinished(5000));
  const QString said = QString::fromLatin1(xprop.readAllStandardOutput());
  SCOPED_TRACE(said.toStdString());
  // flags, functions, decorations, input mode, status
  const QRegularExpression motif("_MOTIF_WM_HINTS = (\\w+), (\\w+), (\\w+)");
  const QRegularExpressionMatch hints = motif.match(said);
  ASSERT_TRUE(hints.hasMatch());
  const auto field = [&](int i) { return hints.captured(i).toUInt(nullptr, 0); };
  enum : unsigned { kFunctions = 1, kDecorations = 2 };
  enum : unsigned { kFuncAll = 1, kFuncMinimize = 8, kFuncMaximize = 16, kFuncClose = 32 };
  enum : unsigned { kDecorAll = 1, kDecorTitle = 8, kDecorMinimize = 32, kDecorMaximize = 64 };
  ASSERT_EQ(field(1), kFunctions | kDecorations);
  EXPECT_EQ(field(2) & (kFuncAll | kFuncMinimize | kFuncMaximize | kFuncClose), kFuncClose);
  EXPECT_EQ(field(3) & (kDecorAll | kDecorTitle | kDecorMinimize | kDecorMaximize), kDecorTitle);
  EXPECT_TRUE(said.contains("_NET_WM_WINDOW_TYPE = _NET_WM_WINDOW_TYPE_NORMAL\n"));
  EXPECT_TRUE(said.contains("WM_TRANSIENT_FOR:  not found."));
  EXPECT_FALSE(said.contains("SKIP_TASKBAR"));
  EXPECT_FALSE(said.contains("SKIP_PAGER"));
}

// What the window manager offers for the window: closing and moving, no
// resizing and no maximising. openbox also offers minimising, which Motif's
// hints cannot take from a normal window there (see the README's known
// limits).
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
