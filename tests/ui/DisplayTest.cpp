// How the window shows its tables: which one has the focus, marks on
// coefficients that are no numbers, shortened numbers and whole rows after
// scrolling, in a light and in a dark palette.
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

#include "CoefficientModel.h"
#include "GridDelegate.h"
#include "WindowFixture.h"

namespace {

double Luminance(const QColor& c) {
  const auto channel = [](double v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Fusion shades a selection a little; a colour this close is the same to the eye.
bool Near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
         std::abs(a.blue() - b.blue()) < 12;
}

double Contrast(const QColor& a, const QColor& b) {
  const double x = Luminance(a) + 0.05;
  const double y = Luminance(b) + 0.05;
  return std::max(x, y) / std::min(x, y);
}

// A desktop's dark palette, as a dark theme hands it to Qt.
QPalette DarkPalette() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
  p.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
  p.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
  p.setColor(QPalette::AlternateBase, QColor(0x2d, 0x2d, 0x2d));
  p.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
  p.setColor(QPalette::Button, QColor(0x40, 0x40, 0x40));
  p.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
  p.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, QColor(0x20, 0x20, 0x20));
  p.setColor(QPalette::ToolTipText, QColor(0xee, 0xee, 0xee));
  return p;
}

// The default style, Qt's Windows style and a dark palette.
enum class Theme { Standard, Windows, Dark };

}  // namespace

class Look : public Window, public ::testing::WithParamInterface<Theme> {
 protected:
  void SetUp() override {
    saved_ = QApplication::palette();
    savedStyle_ = QApplication::style()->name();
    if (GetParam() == Theme::Windows) {
      QApplication::setStyle(QStyleFactory::create("windows"));
      ASSERT_EQ(QApplication::style()->name(), "windows");
    }
    if (GetParam() == Theme::Dark)
      QApplication::setPalette(DarkPalette());
    Window::SetUp();
  }
  void TearDown() override {
    Window::TearDown();
    if (GetParam() == Theme::Windows)
      QApplication::setStyle(QStyleFactory::create(savedStyle_));
    QApplication::setPalette(saved_);
  }

  static QRect CellRect(TStringGrid* grid, int row) {
    return grid->visualRect(grid->model()->index(row - TStringGrid::FixedRows, 1));
  }
  // The part of the cell in view as the screen shows it now.
  static QImage Shot(TStringGrid* grid, int row) {
    QCoreApplication::processEvents();
    const QImage all = grid->viewport()->grab().toImage();
    const qreal ratio = all.devicePixelRatio();
    const QRect cell = CellRect(grid, row).intersected(grid->viewport()->rect());
    return all.copy(QRect((cell.topLeft() * ratio), cell.size() * ratio));
  }
  // The colour of a cell's background beside its text.
  static QColor Background(TStringGrid* grid, int row) {
    const QImage cell = Shot(grid, row);
    return cell.pixelColor(cell.width() - 4, cell.height() - 3);
  }
  static QColor CornerMark(TStringGrid* grid, int row) {
    const QImage cell = Shot(grid, row);
    return cell.pixelColor(cell.width() - 2, 1);
  }
  // Pixels of the text that are clearly red.
  static int RedPixels(TStringGrid* grid, int row) {
    const QImage cell = Shot(grid, row);
    int red = 0;
    for (int y = 0; y < cell.height(); ++y) {
      for (int x = 0; x < cell.width() * 3 / 4; ++x) {
        const QColor c = cell.pixelColor(x, y);
        red += c.red() > 120 && c.red() > c.green() + 70 && c.red() > c.blue() + 70;
      }
    }
    return red;
  }
  static QString TooltipAt(TStringGrid* grid, int row) {
    // A tooltip fades out; the next one is read only once it has.
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    const QPoint at = CellRect(grid, row).center();
    QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }

  QColor Highlight() const { return form->palette().color(QPalette::Active, QPalette::Highlight); }

 private:
  QPalette saved_;
  QString savedStyle_;
};

INSTANTIATE_TEST_SUITE_P(Themes, Look,
                         ::testing::Values(Theme::Standard, Theme::Windows, Theme::Dark),
                         [](const auto& info) {
                           return info.param == Theme::Dark      ? "Dark"
                                  : info.param == Theme::Windows ? "Windows"
                                                                 : "Standard";
                         });

// Only the table with the keyboard focus shows its current cell in the
// highlight colour; the others show theirs quietly but legibly.
// A frame's caption lies whole inside its frame, whatever margin the style
// gives it.
TEST_P(Look, EveryCaptionShowsWhole) {
  for (TGroupBox* box : {form->GroupBox1, form->GroupBox2, form->GroupBox3}) {
    SCOPED_TRACE(box->Caption().toStdString());
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = box->alignment();
    const QRect label =
        box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    EXPECT_TRUE(box->rect().contains(label)) << label.x() << "+" << label.width();
    EXPECT_GE(label.width(), box->fontMetrics().horizontalAdvance(box->title()));
  }
}

// Every frame is drawn: its left, right, bottom and top edges each stand out
// from the frame's own background.
TEST_P(Look, EveryFrameIsDrawnAroundItsControls) {
  for (TGroupBox* box : {form->GroupBox1, form->GroupBox2, form->GroupBox3}) {
    SCOPED_TRACE(box->Caption().toStdString());
    const QImage shown = box->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    const QColor background = box->palette().color(QPalette::Window);
    // Whether a line shows anywhere along the run of points from `from`
    // in steps of `step`, `count` points long.
    const auto lineAcross = [&](QPoint from, QPoint step, int count) {
      for (int i = 0; i < count; ++i) {
        const QPoint at = from + i * step;
        if (Contrast(shown.pixelColor((QPointF(at) * ratio).toPoint()), background) > 1.1)
          return true;
      }
      return false;
    };
    const int middle = box->height() / 2;
    EXPECT_TRUE(lineAcross({0, middle}, {1, 0}, 3)) << "left edge";
    EXPECT_TRUE(lineAcross({box->width() - 1, middle}, {-1, 0}, 3)) << "right edge";
    EXPECT_TRUE(lineAcross({8, box->height() - 1}, {0, -1}, 3)) << "bottom edge";
    // The top edge, beside the caption (a style may run it through the
    // caption's line), where the caption leaves room for it.
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label =
        box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    if (label.right() + 3 < box->width() - 3) {
      EXPECT_TRUE(lineAcross({label.right() + 3, 0}, {0, 1}, form->SpinDegree1->y())) << "top edge";
    }
  }
}

TEST_P(Look, OnlyTheFocusedTableHighlightsItsCurrentCell) {
  TStringGrid* grids[] = {form->StringGrid1, form->StringGrid2, form->StringGrid3};
  const QColor text = form->palette().color(QPalette::Text);
  const auto expectFocusOn = [&](TStringGrid* focused) {
    for (TStringGrid* grid : grids) {
      const QColor shown = Background(grid, grid->Row());
      if (grid == focused) {
        EXPECT_TRUE(Near(shown, Highlight())) << grid->objectName().toStdString();
      } else {
        EXPECT_FALSE(Near(shown, Highlight())) << grid->objectName().toStdString();
        EXPECT_FALSE(Near(shown, form->palette().color(QPalette::Base)));
        EXPECT_GE(Contrast(shown, text), 4.5) << grid->objectName().toStdString();
      }
    }
  };
  ClickCell(form->StringGrid1, 1, 1);
  expectFocusOn(form->StringGrid1);
  ClickCell(form->StringGrid2, 1, 1);
  expectFocusOn(form->StringGrid2);
  ClickCell(form->StringGrid3, 1, 1);
  expectFocusOn(form->StringGrid3);
  // Tab moves the focus on to the button: no table has it.
  Key(Qt::Key_Tab);
  ASSERT_EQ(FocusedControl(), form->Button1);
  expectFocusOn(nullptr);
  // An open editor keeps its table the focused one.
  ClickCell(form->StringGrid2, 1, 1);
  Key(Qt::Key_F2);
  ASSERT_TRUE(form->StringGrid2->isAncestorOf(Focused()));
  EXPECT_FALSE(Near(Background(form->StringGrid1, 1), Highlight()));
  Key(Qt::Key_Escape);
  expectFocusOn(form->StringGrid2);
}

TEST(CellReading, TellsNumbersFromWhatReadsAsZeroOrFails) {
  for (const char* text : {"1.5", "-0", "1,5e+3", " 7 ", "5.", "1e-320", "0e-400", "0.000"})
    EXPECT_EQ(ReadingOf(text), TCellReading::Number) << text;
  for (const char* text : {"", "   "})
    EXPECT_EQ(ReadingOf(text), TCellReading::Empty) << text;
  // A spreadsheet's grouping and minus sign as typed: only a paste rewrites them.
  for (const char* text :
       {"abc", "1 000", "0x10", "inf", "nan", "5e", "1.2.3", "--1", "1\u00A0000", "\u22125"})
    EXPECT_EQ(ReadingOf(text), TCellReading::NotANumber) << text;
  for (const char* text : {"1e400", "-1e309"})
    EXPECT_EQ(ReadingOf(text), TCellReading::TooLarge) << text;
  for (const char* text : {"1e-400", "-2e-324", "0.001e-322"})
    EXPECT_EQ(ReadingOf(text), TCellReading::TooSmall) << text;
  EXPECT_EQ(ReadingOf(QStringLiteral("9") + QString(32766, u'9')), TCellReading::TooLarge);
}

// A coefficient that reads as 0 without being a number, that is too large
// for the calculation or too small for a double, is drawn in the warning
// colour with a corner mark and says so in its tooltip; a number and the
// result table are not marked.
TEST_P(Look, CoefficientsThatAreNoNumbersAreMarked) {
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"1 000", "1e400", "5", "", "0x10", "1e-400"});
  ClickCell(form->StringGrid2, 1, 1);  // the focus elsewhere, as the user reads the table
  TStringGrid* grid = form->StringGrid1;
  const QColor warning = TCellDelegate::MarkColor(form->palette());
  for (int row : {1, 2, 5, 6}) {
    EXPECT_EQ(CornerMark(grid, row), warning) << row;
    EXPECT_GT(RedPixels(grid, row), 3) << row;
  }
  for (int row : {3, 4}) {
    EXPECT_NE(CornerMark(grid, row), warning) << row;
    EXPECT_EQ(RedPixels(grid, row), 0) << row;
  }
  EXPECT_GE(Contrast(warning, form->palette().color(QPalette::Base)), 4.5);
  EXPECT_EQ(TooltipAt(grid, 1), "Не число: при расчёте читается как 0");
  EXPECT_EQ(TooltipAt(grid, 2), "Число слишком велико: при расчёте будет ошибка");
  EXPECT_EQ(TooltipAt(grid, 3), "");
  EXPECT_EQ(TooltipAt(grid, 4), "Пусто: при расчёте читается как 0");
  EXPECT_EQ(TooltipAt(grid, 6), "Число слишком мало: при расчёте читается как 0");
  // The mark stays on a selected cell of the focused table.
  ClickCell(grid, 1, 1);
  EXPECT_EQ(CornerMark(grid, 1), warning);
  // Typing a number over it takes the mark away.
  TypeCell(grid, 1, "1000");
  ClickCell(form->StringGrid2, 1, 1);
  EXPECT_NE(CornerMark(grid, 1), warning);
  EXPECT_EQ(TooltipAt(grid, 1), "");
  EXPECT_EQ(Coefficients(grid)[0], "1000");
}

// The result table holds numbers only; nothing there is marked, an empty
// cell included.
TEST_P(Look, ResultTableIsNotMarked) {
  form->StringGrid3->Cells(1, 1) = "";
  EXPECT_EQ(TooltipAt(form->StringGrid3, 1), "");
}

// A number too long for its cell keeps its whole text everywhere but on the
// cell's face: in the tooltip, the editor and the clipboard.
TEST_P(Look, ShortenedNumberKeepsItsWholeText) {
  const QString number = "6.938893903907228e-18";
  TypeCell(form->StringGrid1, 1, number);
  TStringGrid* grid = form->StringGrid1;
  EXPECT_EQ(TooltipAt(grid, 1), number);
  ClickCell(grid, 1, 1);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), number + "\n");
  Key(Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(Focused());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), number);
  Key(Qt::Key_Return);
  EXPECT_EQ(Coefficients(grid)[0], number);
  // The face differs from that of the number cut at the right.
  const QImage shown = Shot(grid, 1);
  TypeCell(grid, 1, "6.938893903907228");
  ClickCell(grid, 1, 1);
  EXPECT_NE(Shot(grid, 1), shown);
}

// A tooltip does not run past the screen: a text of thousands of characters
// shows in lines, in part, with its length.
TEST_P(Look, TooltipOfATextAtTheLengthLimitShowsItInPart) {
  const QString huge = QStringLiteral("1") + QString(32766, u'0');
  QApplication::clipboard()->setText(huge + "\n");
  ClickCell(form->StringGrid1, 1, 1);
  Key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(Coefficients(form->StringGrid1)[0], huge);
  const QStringList lines = TooltipAt(form->StringGrid1, 1).split(u'\n');
  ASSERT_EQ(lines.size(), 18);
  EXPECT_EQ(lines[0], huge.left(64));
  EXPECT_EQ(lines[15], huge.mid(15 * 64, 64) + "…");
  EXPECT_EQ(lines[16], TCellDelegate::tr("Characters in all: %1").arg(32767));
  EXPECT_EQ(lines[17], "Число слишком велико: при расчёте будет ошибка");
  // The editor holds the whole text.
  Key(Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(Focused());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), huge);
  Key(Qt::Key_Escape);
}

// However the table is scrolled, its top row is whole, just under the
// header, and the last row can be reached in full.
TEST_P(Look, ScrollingEndsOnWholeRows) {
  SetDegree(form->SpinDegree1, 100);
  TStringGrid* grid = form->StringGrid1;
  const auto expectWholeTopRow = [grid](const char* after) {
    QCoreApplication::processEvents();
    const int top = grid->rowAt(0);
    ASSERT_GE(top, 0) << after;
    EXPECT_EQ(grid->rowViewportPosition(top), 0) << after;
  };
  ClickCell(grid, 1, 1);
  Key(Qt::Key_End, Qt::ControlModifier);
  expectWholeTopRow("Ctrl+End");
  const QRect last = CellRect(grid, 101);
  EXPECT_GE(last.top(), 0);
  EXPECT_LE(last.bottom(), grid->viewport()->height());
  // An editor opened there sits on its cell.
  Key(Qt::Key_F2);
  ASSERT_NE(qobject_cast<QLineEdit*>(Focused()), nullptr);
  EXPECT_EQ(Focused()->geometry().top(), last.top());
  Key(Qt::Key_Escape);

  Key(Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < 10; ++i) {
    Key(Qt::Key_PageDown);
    expectWholeTopRow("Page Down");
  }
  Key(Qt::Key_PageUp);
  expectWholeTopRow("Page Up");
  for (int i = 0; i < 40; ++i) {
    const QPointF at(20, 20);
    QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &wheel);
    expectWholeTopRow("wheel");
  }
  grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  expectWholeTopRow("scroll bar to the end");
  grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
  expectWholeTopRow("scroll bar page up");
  // Fewer rows while scrolled to the end.
  Key(Qt::Key_End, Qt::ControlModifier);
  SetDegree(form->SpinDegree1, 50);
  expectWholeTopRow("a lower degree");
}

// With more rows than its height holds, a table's scroll bar covers the
// right of the coefficient column. What a cell shows goes in the part left
// in view: a shortened number whole with its exponent, a mark in its
// corner; in every table.
TEST_P(Look, ScrollBarLeavesWhatACellShowsInView) {
  // Powers 0 to 14 alike but for the exponent, and a leading 1, so that the
  // divisor of the polynomial with itself is the polynomial.
  QStringList lines;
  for (int i = 0; i < 15; ++i)
    lines << QStringLiteral("6.938893903907228e-%1").arg(18 - i % 2);
  lines << "1";
  for (const auto& [spin, grid] : {std::pair{form->SpinDegree1, form->StringGrid1},
                                   std::pair{form->SpinDegree2, form->StringGrid2}}) {
    SetDegree(spin, 15);
    ClickCell(grid, 1, 1);
    QApplication::clipboard()->setText(lines.join(u'\n'));
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Coefficients(grid)[1], lines[1]);
  }
  Calculate();
  ASSERT_EQ(form->StringGrid3->RowCount(), 17);
  TypeCell(form->StringGrid1, 3, "abc");
  TypeCell(form->StringGrid2, 3, "1e400");
  // The current cell, with its focus frame, away from those looked at.
  ClickCell(form->StringGrid2, 0, 6);
  const QColor warning = TCellDelegate::MarkColor(form->palette());
  for (TStringGrid* grid : {form->StringGrid1, form->StringGrid2, form->StringGrid3}) {
    SCOPED_TRACE(grid->objectName().toStdString());
    grid->scrollToTop();
    ASSERT_TRUE(grid->verticalScrollBar()->isVisible());
    ASSERT_GT(CellRect(grid, 1).right(), grid->viewport()->rect().right());
    const QImage shown = Shot(grid, 1);
    ASSERT_LT(shown.width(), CellRect(grid, 1).width() * shown.devicePixelRatio());
    // The text ends before the edge of the part in view: nothing of it is cut.
    const QColor background = shown.pixelColor(shown.width() - 1, shown.height() - 3);
    const int edge = static_cast<int>(2 * shown.devicePixelRatio());
    int inkAtEdge = 0;
    for (int y = 0; y < shown.height() - edge; ++y) {
      for (int x = shown.width() - edge; x < shown.width(); ++x)
        inkAtEdge += !Near(shown.pixelColor(x, y), background);
    }
    EXPECT_EQ(inkAtEdge, 0);
    // Only the exponents of the two cells differ: they show.
    EXPECT_NE(shown, Shot(grid, 2));
    if (grid != form->StringGrid3) {
      EXPECT_EQ(CornerMark(grid, 3), warning);
    }
  }
}
