// The form layer's behaviour that the window relies on, through real input
// events on a small form of its controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <functional>
#include <stdexcept>

#include "ActiveWindow.h"
#include "CSpin.h"
#include "Forms.h"
#include "Grids.h"
#include "StdCtrls.h"
#include "SysUtils.h"

class TestForm : public TForm {
  Q_OBJECT
 public:
  TButton* Button = new TButton(this);
  TCSpinEdit* Spin = new TCSpinEdit(this);
  TStringGrid* Grid = new TStringGrid(this);

  std::function<void()> clicked = [] {};
  std::function<void()> changed = [] {};
  std::vector<int> changes;  // the spin edit's value as each OnChange saw it
  std::vector<int> growRequests;

  explicit TestForm(const QByteArray& clickHandler = "ButtonClick") {
    Button->setObjectName("Button");
    Button->setProperty("OnClick", clickHandler);
    Spin->setObjectName("Spin");
    Spin->setMaximum(100);
    Spin->setProperty("OnChange", QByteArray("SpinChange"));
    Spin->setGeometry(0, 30, 80, 23);
    Grid->setObjectName("Grid");
    Grid->setProperty("OnGrow", QByteArray("GridGrow"));
    Grid->setGeometry(0, 60, 136, 200);
    Grid->SetColCount(2);
    Grid->SetRowCount(3);
    Grid->SetOptions(Grid->Options() | TStringGrid::goEditing);
    Loaded();
  }

  Q_INVOKABLE void ButtonClick(TObject*) { clicked(); }
  Q_INVOKABLE void SpinChange(TObject*) {
    changes.push_back(Spin->Value());
    changed();
  }
  // Grants at most 5 rows.
  Q_INVOKABLE void GridGrow(TObject*, int rows) {
    growRequests.push_back(rows);
    Grid->SetRowCount(std::min(rows, 5));
  }
};

class FormLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->ExceptionShown = [this](const Exception& e) { shown.push_back(e.Message()); };
    // Keys reach the active window only, and its shortcuts with them.
    ASSERT_TRUE(ShowActive(form));
  }
  void TearDown() override {
    Application->ExceptionShown = nullptr;
    SettleFrames(&form);
  }

  TestForm form;
  std::vector<String> shown;
};

TEST_F(FormLayer, SpinEditChangeRunsAtOnceForEveryNewValueAndOnlyThen) {
  QTest::keyClick(form.Spin, Qt::Key_Up);
  EXPECT_EQ(form.changes, (std::vector<int>{1}));
  form.Spin->SetValue(1);  // the value shown: nothing runs
  EXPECT_EQ(form.changes, (std::vector<int>{1}));
  form.Spin->SetValue(7);
  EXPECT_EQ(form.changes, (std::vector<int>{1, 7}));
  form.Spin->SetValue(1000);  // beyond the maximum: clamped
  EXPECT_EQ(form.changes, (std::vector<int>{1, 7, 100}));
  QTest::keyClick(form.Spin, Qt::Key_Up);  // at the maximum: no change
  EXPECT_EQ(form.changes.size(), 3u);
}

TEST_F(FormLayer, ReadOnlySpinEditRefusesTheUserButNotTheProgram) {
  form.Spin->setReadOnly(true);
  form.Spin->setFocus();
  QTest::keyClick(form.Spin, Qt::Key_Up);
  QTest::keyClick(form.Spin, Qt::Key_PageUp);
  QTest::keyClicks(form.Spin, "5");
  EXPECT_EQ(form.Spin->Value(), 0);
  EXPECT_TRUE(form.changes.empty());
  form.Spin->SetValue(4);
  EXPECT_EQ(form.changes, (std::vector<int>{4}));
}

TEST_F(FormLayer, ErrorInAChangeTheProgramMakesReachesTheProgram) {
  form.changed = [] { throw Exception("ошибка"); };
  EXPECT_THROW(form.Spin->SetValue(3), Exception);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(form.Spin->Value(), 3);
}

TEST_F(FormLayer, ErrorInAChangeTheUserMakesIsShownAndEventsGoOn) {
  form.changed = [] { throw Exception("ошибка"); };
  QTest::keyClick(form.Spin, Qt::Key_Up);
  QTest::keyClick(form.Spin, Qt::Key_Up);
  EXPECT_EQ(shown, (std::vector<String>{"ошибка", "ошибка"}));
  EXPECT_EQ(form.Spin->Value(), 2);
}

// What escapes a click handler is shown and the next click is handled.
TEST_F(FormLayer, ErrorInAClickIsShownWithItsMessage) {
  struct Case {
    std::function<void()> raise;
    String message;
  };
  const Case cases[] = {
      {[] { throw Exception("Сообщение"); }, "Сообщение"},
      {[] { throw ERangeError("1e999"); }, ERangeError("1e999").Message()},
      {[] { throw std::runtime_error("standard"); }, "standard"},
      {[] { throw 42; }, ""},
  };
  for (const Case& c : cases) {
    shown.clear();
    form.clicked = c.raise;
    QTest::mouseClick(form.Button, Qt::LeftButton);
    EXPECT_EQ(shown, (std::vector<String>{c.message}));
  }
  int clicks = 0;
  form.clicked = [&] { ++clicks; };
  QTest::mouseClick(form.Button, Qt::LeftButton);
  QTest::keyClick(form.Button, Qt::Key_Space);
  EXPECT_EQ(clicks, 2);
}

// The error names the handler, in the program's language.
TEST(FormBinding, HandlerTheFormLacksIsAnError) {
  try {
    TestForm form("NoSuchHandler");
    FAIL() << "a form bound to a missing handler was made";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith("Форма ")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("NoSuchHandler")) << e.Message().toStdString();
  }
}

TEST_F(FormLayer, GridCellsAddressTheFixedRowAndColumnLikeTheOthers) {
  TStringGrid& grid = *form.Grid;
  grid.Cells(0, 0) = "a";
  grid.Cells(1, 0) = "b";
  grid.Cells(0, 1) = "c";
  grid.Cells(1, 2) = "d";
  EXPECT_EQ(String(grid.Cells(0, 0)), "a");
  EXPECT_EQ(String(grid.Cells(1, 0)), "b");
  EXPECT_EQ(String(grid.Cells(0, 1)), "c");
  EXPECT_EQ(String(grid.Cells(1, 2)), "d");
  EXPECT_EQ(String(grid.Cells(1, 1)), "");
  // Row 0 is what the table shows as its column headers.
  EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "a");
  EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "b");
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.ColCount(), 2);

  grid.SetRowCount(2);
  grid.SetRowCount(4);
  EXPECT_EQ(String(grid.Cells(0, 1)), "c");
  EXPECT_EQ(String(grid.Cells(1, 2)), "");
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_THROW(grid.Cells(2, 1) = "x", Exception);
}

// A number too long for its cell is elided on screen; its tooltip shows it whole.
TEST_F(FormLayer, CellTooNarrowForItsTextShowsItAsTooltip) {
  TStringGrid& grid = *form.Grid;
  grid.Cells(1, 1) = "2.2502500000000001";
  grid.Cells(1, 2) = "7";
  auto tooltipAt = [&grid](int row) {
    const QRect cell = grid.visualRect(grid.model()->index(row - 1, 1));
    QHelpEvent help(QEvent::ToolTip, cell.center(), grid.viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(tooltipAt(2), "");
  EXPECT_EQ(tooltipAt(1), "2.2502500000000001");
}

// The fixed row and column stay in view wherever the cursor goes.
TEST_F(FormLayer, GridScrollsRowsAndKeepsTheFixedRowAndColumnInView) {
  TStringGrid& grid = *form.Grid;
  grid.SetRowCount(60);
  for (int r = 1; r < 60; ++r)
    grid.Cells(0, r) = QString::number(r);
  grid.setFocus();
  QCoreApplication::processEvents();  // lays the rows out
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                    grid.visualRect(grid.model()->index(0, 1)).center());
  for (int i = 0; i < 58; ++i) {
    QTest::keyClick(&grid, Qt::Key_Down);
    QCoreApplication::processEvents();
  }
  QTest::keyClick(&grid, Qt::Key_End);
  QCoreApplication::processEvents();
  QWheelEvent sideways(QPointF(20, 20), grid.viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                       QPoint(-120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(grid.viewport(), &sideways);
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.Row(), 59);
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_GT(grid.verticalScrollBar()->value(), 0);
  EXPECT_EQ(grid.columnViewportPosition(0), 0);
  EXPECT_TRUE(grid.horizontalHeader()->isVisible());
  EXPECT_EQ(grid.horizontalHeader()->sectionViewportPosition(0), 0);
}

// Lines go into the current column from the current row down, each as it
// is; the grid asks for rows when they run past the end, keeps the rows
// above as they were, and leaves out what still does not fit.
TEST_F(FormLayer, PasteFillsTheColumnFromTheCurrentRowAndAsksForRows) {
  TStringGrid& grid = *form.Grid;
  grid.Cells(1, 1) = "above";
  grid.setCurrentCell(1, 1);  // row 2
  grid.setFocus();
  QApplication::clipboard()->setText("1\r\nx\t2\n3\n4\n5\n");
  form.Grid->OnGrow = [&](TObject*, int rows) {
    form.GridGrow(nullptr, rows);
    grid.Cells(1, 1) = "reset";  // as a degree handler would
  };
  QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form.growRequests, (std::vector<int>{7}));
  ASSERT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(String(grid.Cells(1, 1)), "above");
  EXPECT_EQ(String(grid.Cells(1, 2)), "1");
  EXPECT_EQ(String(grid.Cells(1, 3)), "x\t2");
  EXPECT_EQ(String(grid.Cells(1, 4)), "3");
}

TEST_F(FormLayer, GridWithoutEditingTakesNoPasteAndNoTyping) {
  TStringGrid& grid = *form.Grid;
  grid.SetOptions(grid.Options() & ~TStringGrid::goEditing);
  grid.Cells(1, 1) = "kept";
  grid.setCurrentCell(0, 1);
  grid.setFocus();
  QApplication::clipboard()->setText("1\n2\n3\n4\n5\n6\n");
  QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClicks(&grid, "9");
  QTest::keyClick(&grid, Qt::Key_F2);
  QTest::keyClick(&grid, Qt::Key_Return);
  EXPECT_EQ(String(grid.Cells(1, 1)), "kept");
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_TRUE(form.growRequests.empty());
}

#include "FormsTest.moc"
