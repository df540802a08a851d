// An editable grid with its own plain model, on a form of the form layer
// alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "ActiveWindow.h"
#include "Forms.h"
#include "Grids.h"
#include "SysUtils.h"

class PanelForm : public TForm {
  Q_OBJECT
 public:
  TStringGrid* Grid = new TStringGrid(this);

  PanelForm() {
    Grid->setObjectName("Grid");
    Grid->setGeometry(0, 30, 136, 200);
    Grid->SetColCount(2);
    Grid->SetRowCount(2);
    Grid->SetOptions(Grid->Options() | TStringGrid::goEditing);
    Loaded();
  }
};

class GridEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ShowActive(form));
    form.Grid->setFocus();
  }
  void TearDown() override { SettleFrames(&form); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCoreApplication::processEvents();
  }
  std::vector<String> Column() const {
    std::vector<String> texts;
    for (int row = 1; row < form.Grid->RowCount(); ++row)
      texts.push_back(form.Grid->Cells(1, row));
    return texts;
  }

  PanelForm form;
};

// A grid's own model keeps no steps: Ctrl+Z changes nothing.
TEST_F(GridEditing, APlainGridKeepsNoSteps) {
  TStringGrid& grid = *form.Grid;
  QApplication::clipboard()->setText("a\n");
  Key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(Column(), (std::vector<String>{"a"}));
  EXPECT_EQ(grid.Model()->UndoStack(), nullptr);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Column(), (std::vector<String>{"a"}));
}

// Delete empties the selected cells of a plain grid.
TEST_F(GridEditing, DeleteEmptiesAPlainGridsCells) {
  form.Grid->Cells(1, 1) = "a";
  Key(Qt::Key_Delete);
  EXPECT_EQ(Column(), (std::vector<String>{""}));
}

// A line longer than a cell takes, and the lines for which there is no row,
// are left out; the cell keeps its text.
TEST_F(GridEditing, PasteOfAGridWithoutRowsForItsLinesAndTooLongLines) {
  const QString tooLong(TStringGrid::MaxTextLength + 1, u'9');
  form.Grid->Cells(1, 1) = "kept";
  QApplication::clipboard()->setText(tooLong + "\n1\n2\n");
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Column(), (std::vector<String>{"kept"}));
}

#include "GridEditingTest.moc"
