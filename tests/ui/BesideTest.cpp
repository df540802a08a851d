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
  struct Case {
    const char* what;
    QRect screen;
    QSize size;
    QRect expected;
  };
  const Case cases[] = {
      {"right of it on a wide screen", QRect(0, 0, 1280, 1024), QSize(460, 520),
       QRect(761, 96, 460, 520)},
      {"right of the input tables when the window is too wide", QRect(0, 0, 1280, 1024),
       QSize(600, 520), QRect(599, 96, 600, 520)},
      {"over the result panel on 1024 x 768", QRect(0, 0, 1024, 768), QSize(420, 520),
       QRect(inputs.right() + 1 + 8, 96, 420, 520)},
      {"covering the least of the tables when it cannot clear them", QRect(0, 0, 1024, 768),
       QSize(700, 500), QRect(261, 268, 700, 500)},
      {"cut to a screen too small", QRect(0, 0, 512, 384), QSize(700, 500), QRect(0, 0, 512, 384)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect frame = BesideFrame(main, inputs, c.size, c.screen);
    EXPECT_TRUE(c.screen.contains(frame)) << Text(frame);
    EXPECT_EQ(Text(frame), Text(c.expected));
  }
}

}  // namespace
