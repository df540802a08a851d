// Where the dialog «Численный НОД» goes beside the main window, on the
// screens users have: beside it where there is room, else clear of the input
// tables, and always wholly on the screen.
#include <gtest/gtest.h>

#include <sstream>
#include "Beside.h"

namespace {

std::string Text(const QRect& r) {
  std::ostringstream out;
  out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
  return out.str();
}

TEST(Beside, TheDialogGoesBesideTheWindowOrClearOfItsInputTables) {
  // The main window as the form description places it, with a title bar of
  // 24 pixels and a border of 1; the input tables' frames end at x = 329.
  const QRect main(261, 96, 492, 515);
  const QRect inputs(main.left() + 9, main.top() + 32, 321, 433);
  // At its smallest the dialog still shows its tables side by side.
  const QSize minimum(400, 480);
  struct Case {
    const char* what;
    QRect screen;
    QSize size;
    QRect expected;
  };
  const Case cases[] = {
      {"right of it on a wide screen", QRect(0, 0, 1280, 1024), QSize(460, 520),
       QRect(761, 96, 460, 520)},
      {"narrower, to go right of it", QRect(0, 0, 1280, 1024), QSize(600, 520),
       QRect(761, 96, 519, 520)},
      {"left of it when the window sits right", QRect(-500, 0, 1280, 1024), QSize(460, 520),
       QRect(main.left() - 8 - 460, 96, 460, 520)},
      {"over the result panel on 1024 x 768", QRect(0, 0, 1024, 768), QSize(460, 520),
       QRect(inputs.right() + 1 + 8, 96, 425, 520)},
      {"below it on a tall screen", QRect(0, 0, 800, 1200), QSize(460, 520),
       QRect(261, 619, 460, 520)},
      {"over the result panel, as tall as it can", QRect(0, 0, 1024, 768), QSize(700, 700),
       QRect(599, 68, 425, 700)},
      {"covering the least of the tables when it cannot clear them", QRect(0, 0, 800, 600),
       QSize(700, 700), QRect(100, 0, 700, 600)},
      {"cut to a screen too small", QRect(0, 0, 512, 384), QSize(700, 500), QRect(0, 0, 512, 384)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect frame = BesideFrame(main, inputs, c.size, minimum, c.screen);
    EXPECT_TRUE(c.screen.contains(frame)) << Text(frame);
    EXPECT_EQ(Text(frame), Text(c.expected));
  }
}

}  // namespace
