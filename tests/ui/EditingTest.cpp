// Editing the coefficient tables as a user of a table program does: Delete,
// undo and redo, the context menu, pastes into an open editor and pastes that
// do not fit, memory running out at a paste and the memory of the undo
// history.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <new>
#include <utility>

#include "WindowFixture.h"

namespace {

QString Repeat(QChar c, int n) {
  return QString(n, c);
}

}  // namespace

class Editing : public Window {
 protected:
  static bool EditorOpen(TStringGrid* grid) {
    return grid->indexWidget(grid->currentIndex()) != nullptr;
  }
  static QString Tooltip() { return QToolTip::isVisible() ? QToolTip::text() : QString(); }
  static void Paste(const QString& text) {
    QApplication::clipboard()->setText(text);
    Key(Qt::Key_V, Qt::ControlModifier);
  }

  // The context menu the platform asks for with a right click on a cell.
  static QMenu* RightClick(TStringGrid* grid, int row, int col = 1) {
    const QModelIndex index = grid->model()->index(row - TStringGrid::FixedRows, col);
    grid->scrollTo(index);
    const QPoint at = grid->visualRect(index).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  // The menu's commands as "text shortcut" with a "-" for a disabled one.
  static std::vector<QString> Commands(const QMenu* menu) {
    std::vector<QString> commands;
    for (const QAction* action : menu->actions()) {
      if (action->isVisible() && !action->isSeparator()) {
        commands.push_back(action->text() + ' ' + action->shortcut().toString() +
                           (action->isEnabled() ? "" : " -"));
      }
    }
    return commands;
  }
  void Choose(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
      if (action->text() == text) {
        HideSettled(menu, [&] {
          QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                            menu->actionGeometry(action).center());
        });
        QCoreApplication::processEvents();
        Reactivate();
        return;
      }
    }
    ADD_FAILURE() << "no command " << text.toStdString();
  }
  void CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) {
      HideSettled(popup, [popup] { QTest::keyClick(popup, Qt::Key_Escape); });
      QCoreApplication::processEvents();
    }
    Reactivate();
  }
  // Qt's offscreen platform makes a popup the active window and leaves no
  // window active when it closes; a desktop gives the activation back.
  void Reactivate() {
    QCoreApplication::processEvents();
    if (form && QApplication::activeWindow() != form.get()) {
      form->activateWindow();
      ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }));
    }
  }
  void TearDown() override {
    CloseMenus();
    Window::TearDown();
  }
};

TEST_F(Editing, DeleteSetsTheSelectedCoefficientsToZero) {
  TStringGrid* grid = form->StringGrid1;
  EnterPolynom(form->SpinDegree1, grid, {"1", "2", "3", "4"});
  ClickCell(grid, 1, 2);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    grid->visualRect(grid->model()->index(2, 1)).center());
  Key(Qt::Key_Delete);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"1", "0", "0", "4"}));
  EXPECT_EQ(Powers(grid), (std::vector<String>{"0", "1", "2", "3"}));

  // In an open editor Delete is the editor's.
  ClickCell(grid, 1, 4);
  Key(Qt::Key_F2);
  Key(Qt::Key_Home);
  Key(Qt::Key_Delete);
  Type("5");
  Key(Qt::Key_Return);
  EXPECT_EQ(String(grid->Cells(1, 4)), "5");

  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"2"});
  Calculate();
  const std::vector<String> result = Coefficients(form->StringGrid3);
  ClickCell(form->StringGrid3, 1, 1);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Coefficients(form->StringGrid3), result);
}

// Every kind of change is one step, and undoing it puts the degree and every
// cell back without the degree's reset.
TEST_F(Editing, UndoAndRedoEveryKindOfChangeOfAPanel) {
  TStringGrid* grid = form->StringGrid1;
  EnterPolynom(form->SpinDegree1, grid, {"1", "2", "3"});
  const std::vector<String> typed = {"1", "2", "3"};
  SetDegree(form->SpinDegree1, 4);  // resets x^1..x^4
  ClickCell(grid, 1, 3);
  Paste("7\n8\n9\n10\n");  // grows the table to degree 5, one step
  ASSERT_EQ(Coefficients(grid), (std::vector<String>{"1", "0", "7", "8", "9", "10"}));
  ClickCell(grid, 1, 4);
  Key(Qt::Key_Delete);
  TypeCell(grid, 1, "-1");
  const std::vector<String> last = {"-1", "0", "7", "0", "9", "10"};
  ASSERT_EQ(Coefficients(grid), last);

  // A calculation and a change in the other panel are not this panel's steps.
  Calculate();
  TypeCell(form->StringGrid2, 1, "6");
  ClickCell(grid, 1, 2);

  const std::vector<std::vector<String>> back = {
      {"1", "0", "7", "0", "9", "10"},
      {"1", "0", "7", "8", "9", "10"},
      {"1", "0", "0", "0", "0"},
      typed,
  };
  for (const auto& expected : back) {
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Coefficients(grid), expected);
    EXPECT_EQ(form->SpinDegree1->Value() + 2, grid->RowCount());
    EXPECT_EQ(Powers(grid).back(), IntToStr(form->SpinDegree1->Value()));
  }
  EXPECT_EQ(form->SpinDegree1->Value(), 2);
  EXPECT_EQ(String(form->StringGrid2->Cells(1, 1)), "6");

  // Ctrl+Y and Ctrl+Shift+Z redo alike.
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Coefficients(grid), back[2]);
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Coefficients(grid), back[1]);
  Key(Qt::Key_Y, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Coefficients(grid), last);
  Key(Qt::Key_Y, Qt::ControlModifier);  // nothing more to redo
  EXPECT_EQ(Coefficients(grid), last);
  EXPECT_EQ(form->SpinDegree1->Value(), 5);
}

// Going back and forth puts the degree and the cells back without running
// the degree's handler, which would reset them.
TEST_F(Editing, UndoAndRedoOfADegreeChangeRunNoHandler) {
  TCSpinEdit* spin = form->SpinDegree1;
  TStringGrid* grid = form->StringGrid1;
  EnterPolynom(spin, grid, {"a", "b", "c"});
  SetDegree(spin, 1);
  ASSERT_EQ(Coefficients(grid), (std::vector<String>{"a", "0"}));
  int handled = 0;
  const TNotifyEvent handler = spin->OnChange;
  spin->OnChange = [&](TObject* sender) {
    ++handled;
    handler(sender);
  };

  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(spin->Value(), 2);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"a", "b", "c"}));
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(spin->Value(), 1);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"a", "0"}));
  // The degree, then the three values typed, then the degree typed first.
  for (int i = 0; i < 5; ++i)
    Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(spin->Value(), 0);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"0"}));
  EXPECT_EQ(handled, 0);
  EXPECT_FALSE(grid->Model()->UndoStack()->canUndo());
}

// Stepped up and down again in the field, the degree ends where the run
// began, with every coefficient as it was: that run is no step, and Ctrl+Z
// undoes the step before it.
TEST_F(Editing, ARunOfTheDegreeThatEndsWhereItBeganIsNoStep) {
  TCSpinEdit* spin = form->SpinDegree1;
  TStringGrid* grid = form->StringGrid1;
  SetDegree(spin, 1);
  TypeCell(grid, 1, "7");
  auto* edit = spin->findChild<QLineEdit*>();
  QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);
  ASSERT_EQ(spin->Value(), 3);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  ASSERT_EQ(spin->Value(), 1);
  ASSERT_EQ(Coefficients(grid), (std::vector<String>{"7", "0"}));

  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(spin->Value(), 1);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"0", "0"}));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(spin->Value(), 0);
  Key(Qt::Key_Y, Qt::ControlModifier);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(spin->Value(), 1);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"7", "0"}));
  EXPECT_FALSE(grid->Model()->UndoStack()->canRedo());
}

// The steps hold at most UndoMemoryLimit bytes of texts: the oldest steps go
// first, and the last one stays however large it is. Texts of almost 8 MB,
// so that four of them fill the limit, each put in as an editor puts its
// text in.
TEST_F(Editing, TheOldestStepsGoAndTheLastStays) {
  constexpr qsizetype kChars = (4 << 20) - 64;
  auto* model = static_cast<TCoefficientModel*>(form->StringGrid1->Model());
  QUndoStack* steps = model->UndoStack();
  const QModelIndex cell = model->index(0, 1);
  const auto change = [&](const QString& text) {
    model->setData(cell, text, Qt::EditRole);
    ASSERT_TRUE(steps->canUndo());
  };
  const auto big = [](char c) { return QString(kChars, QChar::fromLatin1(c)); };
  const auto undoAll = [steps] {
    int undone = 0;
    while (steps->canUndo()) {
      steps->undo();
      ++undone;
    }
    return undone;
  };
  const auto text = [&cell] { return cell.data().toString(); };

  for (char c = 'a'; c <= 'j'; ++c)
    change(big(c));
  EXPECT_LE(model->UndoMemory(), TCoefficientModel::UndoMemoryLimit);
  EXPECT_GT(model->UndoMemory(),
            TCoefficientModel::UndoMemoryLimit - 2 * kChars * qsizetype{sizeof(QChar)});
  // The texts before the newest one, from "i" back to "f": the rest are gone.
  EXPECT_EQ(undoAll(), 4);
  EXPECT_EQ(text(), big('f'));
  // Redo goes all the way forward again.
  while (steps->canRedo())
    steps->redo();
  EXPECT_EQ(text(), big('j'));

  // A text larger than the limit on its own: the step back to it stays, alone.
  const QString huge(TCoefficientModel::UndoMemoryLimit / qsizetype{sizeof(QChar)} + 1, u'x');
  change(huge);
  change("small");
  EXPECT_EQ(undoAll(), 1);
  EXPECT_EQ(text(), huge);
}

// Typing "100" passes degrees 1 and 10; all three are one step.
TEST_F(Editing, DegreeTypedDigitByDigitIsUndoneAtOnceFromTheTable) {
  TStringGrid* grid = form->StringGrid2;
  EnterPolynom(form->SpinDegree2, grid, {"3", "4"});
  TypeDegree(form->SpinDegree2, "100");
  ASSERT_EQ(grid->RowCount(), 102);
  ClickCell(grid, 1, 50);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form->SpinDegree2->Value(), 1);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"3", "4"}));
  EXPECT_EQ(Focused(), grid);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(form->SpinDegree2->Value(), 100);
  EXPECT_EQ(grid->RowCount(), 102);
}

// A degree put back by an undo is the degree its table was made for: Return,
// Enter or leaving its field afterwards changes nothing.
TEST_F(Editing, ADegreePutBackByUndoIsNotAChangeOfDegree) {
  TStringGrid* grid = form->StringGrid1;
  EnterPolynom(form->SpinDegree1, grid, {"1", "2", "3"});
  SetDegree(form->SpinDegree1, 1);
  ClickCell(grid, 1, 1);
  Key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(Coefficients(grid), (std::vector<String>{"1", "2", "3"}));
  auto* edit = form->SpinDegree1->findChild<QLineEdit*>();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab}) {
    edit->setFocus();
    Key(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_EQ(form->SpinDegree1->Value(), 2);
    EXPECT_EQ(Coefficients(grid), (std::vector<String>{"1", "2", "3"}));
  }
}

// Ctrl+Z in the degree field is the panel's undo, whatever changed the
// degree: typing, the arrow and Page keys, the wheel, the arrow buttons. The
// degree and the coefficients its change reset come back together, and the
// keyboard stays in the field; Ctrl+Y and Ctrl+Shift+Z redo.
TEST_F(Editing, UndoInTheDegreeFieldIsThePanelsUndo) {
  struct Route {
    const char* name;
    std::function<void(TCSpinEdit*)> change;
    int degree;
  };
  const Route routes[] = {
      {"typed", [](TCSpinEdit* spin) { TypeDegree(spin, "7"); }, 7},
      {"Up", [](TCSpinEdit*) { Key(Qt::Key_Up); }, 3},
      {"Page Up", [](TCSpinEdit*) { Key(Qt::Key_PageUp); }, 12},
      {"wheel",
       [](TCSpinEdit* spin) {
         const QPointF at = QRectF(spin->rect()).center();
         QWheelEvent wheel(at, spin->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(spin, &wheel);
       },
       3},
      {"arrow button", [](TCSpinEdit* spin) { ClickArrow(spin, QStyle::SC_SpinBoxDown); }, 1},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    Open();
    TCSpinEdit* spin = form->SpinDegree1;
    TStringGrid* grid = form->StringGrid1;
    EnterPolynom(spin, grid, {"1", "5", "6"});
    auto* edit = spin->findChild<QLineEdit*>();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
    ASSERT_EQ(Focused(), spin);
    route.change(spin);
    ASSERT_EQ(spin->Value(), route.degree);
    const std::vector<String> reset = Coefficients(grid);
    ASSERT_EQ(reset.front(), "1");
    ASSERT_EQ(reset.size(), static_cast<std::size_t>(route.degree) + 1);

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(spin->Value(), 2);
    EXPECT_EQ(Coefficients(grid), (std::vector<String>{"1", "5", "6"}));
    EXPECT_EQ(edit->text(), "2");
    EXPECT_EQ(Focused(), spin);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(spin->Value(), route.degree);
    EXPECT_EQ(Coefficients(grid), reset);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(spin->Value(), route.degree);
    // A change after an undo is a step of its own.
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Up);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(spin->Value(), 2);
    EXPECT_EQ(Coefficients(grid), (std::vector<String>{"1", "5", "6"}));
  }
}

// Typing the degree that is shown passes a smaller one ("1" on the way to
// "12"), which resets the coefficients; one undo, in the field or in the
// table, gives them back.
TEST_F(Editing, RetypingTheDegreeShownIsUndoneWithWhatItWiped) {
  std::vector<QString> typed;
  for (int i = 0; i <= 12; ++i)
    typed.push_back(QString::number(i + 1));
  const std::vector<String> values(typed.begin(), typed.end());
  for (const bool inTheTable : {false, true}) {
    SCOPED_TRACE(inTheTable ? "in the table" : "in the field");
    Open();
    TCSpinEdit* spin = form->SpinDegree1;
    TStringGrid* grid = form->StringGrid1;
    EnterPolynom(spin, grid, typed);
    TypeDegree(spin, "12");
    ASSERT_EQ(spin->Value(), 12);
    ASSERT_EQ(Coefficients(grid).back(), "0");
    if (inTheTable)
      ClickCell(grid, 1, 5);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(spin->Value(), 12);
    EXPECT_EQ(Coefficients(grid), values);
  }
}

// The degree field's menu undoes and redoes the panel, in Qt's own words.
TEST_F(Editing, TheDegreeFieldsMenuUndoesThePanel) {
  Application->Initialize();  // Qt's texts in Russian, as the program has them
  TCSpinEdit* spin = form->SpinDegree1;
  TStringGrid* grid = form->StringGrid1;
  EnterPolynom(spin, grid, {"1", "5", "6"});
  TypeDegree(spin, "7");
  const QString undo = QCoreApplication::translate("QLineEdit", "&Undo");
  const QString redo = QCoreApplication::translate("QLineEdit", "&Redo");
  EXPECT_EQ(undo, "&Отменить действие");
  auto menuOfTheField = [spin] {
    const QPoint at = spin->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, spin->mapToGlobal(at));
    QApplication::sendEvent(spin, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  };
  QMenu* menu = menuOfTheField();
  ASSERT_NE(menu, nullptr);
  const std::vector<QString> commands = Commands(menu);
  EXPECT_NE(std::find(commands.begin(), commands.end(), undo + " Ctrl+Z"), commands.end());
  EXPECT_NE(std::find(commands.begin(), commands.end(), redo + " Ctrl+Y -"), commands.end());
  Choose(menu, undo);
  EXPECT_EQ(spin->Value(), 2);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"1", "5", "6"}));
  Choose(menuOfTheField(), redo);
  EXPECT_EQ(spin->Value(), 7);
  EXPECT_EQ(Coefficients(grid).size(), 8u);
}

TEST_F(Editing, AHundredStepsAreKept) {
  TStringGrid* grid = form->StringGrid1;
  for (int i = 1; i <= TCoefficientModel::UndoLimit + 1; ++i)
    TypeCell(grid, 1, QString::number(i));
  for (int i = 0; i < TCoefficientModel::UndoLimit + 5; ++i)
    Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(String(grid->Cells(1, 1)), "1");
  for (int i = 0; i < TCoefficientModel::UndoLimit; ++i)
    Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(String(grid->Cells(1, 1)), QString::number(TCoefficientModel::UndoLimit + 1));
}

TEST_F(Editing, ContextMenuOfTheInputTablesAndOfTheResult) {
  TStringGrid* grid = form->StringGrid1;
  // The form layer's stock texts, in the interface's language.
  const QString undo = TStringGrid::tr("&Undo");
  const QString redo = TStringGrid::tr("&Redo");
  const QString copy = TStringGrid::tr("&Copy");
  const QString paste = TStringGrid::tr("&Paste");
  const QString clear = TStringGrid::tr("Cl&ear");
  EnterPolynom(form->SpinDegree1, grid, {"1", "2"});
  // An empty text rather than clear(): a Wayland compositor such as weston
  // keeps a copy of the last selection when its owner clears it.
  QApplication::clipboard()->setText(QString());
  QMenu* menu = RightClick(grid, 2);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Commands(menu),
            (std::vector<QString>{
                undo + " Ctrl+Z", redo + " Ctrl+Y -", copy + " Ctrl+C", paste + " Ctrl+V -",
                clear + " Del", "Копировать &формулой Ctrl+Shift+C",
                "Ввести фор&мулой… Ctrl+Shift+V", "&Открыть… Ctrl+O", "Со&хранить… Ctrl+S"}));
  Choose(menu, clear);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"1", "0"}));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  // A right click outside the selection selects the cell clicked.
  Choose(RightClick(grid, 1), copy);
  EXPECT_EQ(QApplication::clipboard()->text(), "1\n");
  menu = RightClick(grid, 2);
  EXPECT_EQ(Commands(menu)[3], paste + " Ctrl+V");
  Choose(menu, paste);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"1", "1"}));
  Choose(RightClick(grid, 2), undo);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"1", "0"}));
  Choose(RightClick(grid, 2), redo);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"1", "1"}));

  // From the keyboard, at the current cell; with an open editor its text is kept first.
  ClickCell(grid, 1, 1);
  Type("5");
  Key(Qt::Key_F10, Qt::ShiftModifier);
  menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(EditorOpen(grid));
  EXPECT_EQ(String(grid->Cells(1, 1)), "5");
  const QRect cell = grid->visualRect(grid->currentIndex());
  EXPECT_TRUE(
      menu->geometry().contains(grid->viewport()->mapToGlobal(cell.center()) + QPoint(1, 1)));
  CloseMenus();
  EXPECT_EQ(Focused(), grid);

  menu = RightClick(form->StringGrid3, 1);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Commands(menu),
            (std::vector<QString>{copy + " Ctrl+C", "Копировать &формулой Ctrl+Shift+C"}));
}

// Several lines go into the column as they do without an editor; one line
// goes into the editor's text.
TEST_F(Editing, PasteInAnOpenEditor) {
  TStringGrid* grid = form->StringGrid2;
  EnterPolynom(form->SpinDegree2, grid, {"4", "5"});
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_V, Qt::KeyboardModifiers(Qt::ControlModifier)},
        std::pair{Qt::Key_Insert, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
    SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
    ClickCell(grid, 1, 2);
    Type("9");
    ASSERT_TRUE(EditorOpen(grid));
    QApplication::clipboard()->setText("1\r\n2\r\n\r\n");
    Key(key, modifiers);
    EXPECT_FALSE(EditorOpen(grid));
    EXPECT_EQ(form->SpinDegree2->Value(), 2);
    EXPECT_EQ(Coefficients(grid), (std::vector<String>{"4", "1", "2"}));
    // The typed "9", the growth and the paste are one step.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Coefficients(grid), (std::vector<String>{"4", "5"}));

    ClickCell(grid, 1, 1);
    Key(Qt::Key_F2);
    QApplication::clipboard()->setText("7\n");
    Key(key, modifiers);
    ASSERT_TRUE(EditorOpen(grid));
    Key(Qt::Key_Return);
    EXPECT_EQ(Coefficients(grid), (std::vector<String>{"47", "5"}));
    Key(Qt::Key_Z, Qt::ControlModifier);
  }

  // Copy and undo in the editor are the editor's.
  ClickCell(grid, 1, 2);
  Key(Qt::Key_F2);
  Type("6");
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "56");
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Y, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Return);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"4", "5"}));
}

// What a paste leaves out it says at the pasted cell.
TEST_F(Editing, PasteThatDoesNotFitSaysWhatWentIn) {
  TStringGrid* grid = form->StringGrid1;
  const QString longest = Repeat('1', TStringGrid::MaxTextLength);
  const QString tooLong = Repeat('2', TStringGrid::MaxTextLength + 1);
  auto numbers = [](int n) {
    QString text;
    for (int i = 0; i < n; ++i)
      text += QString::number(i % 10) + '\n';
    return text;
  };
  struct Case {
    QString clipboard;
    int degree;
    QString note;
  };
  const Case cases[] = {
      {numbers(105), 100, "Вставлено строк: 101 из 105; наибольшая степень — 100"},
      {numbers(1000000), 100, "Вставлено строк: 101 из 1000000; наибольшая степень — 100"},
      {"1\n" + tooLong + "\n3\n4", 3,
       "Вставлено строк: 3 из 4; строка 2 длиннее 32767 символов и не вставлена"},
      {tooLong + "\n1\n" + tooLong, 2,
       "Вставлено строк: 1 из 3; строки 1, 3 длиннее 32767 символов и не вставлены"},
      {"1\n2\n\n\r\n\n", 1, ""},
      {"5\r\n" + longest + "\r\n", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note.toStdString());
    SetDegree(form->SpinDegree1, 0);
    ClickCell(grid, 1, 1);
    Paste(c.clipboard);
    EXPECT_EQ(form->SpinDegree1->Value(), c.degree);
    EXPECT_EQ(Tooltip(), c.note);
    if (c.degree == 3) {
      EXPECT_EQ(Coefficients(grid), (std::vector<String>{"1", "0", "3", "4"}));
    }
  }
  // The longest text a cell takes stays as it is through the editor.
  ASSERT_EQ(String(grid->Cells(1, 2)), longest);
  ClickCell(grid, 1, 2);
  Key(Qt::Key_F2);
  Type("3");
  Key(Qt::Key_Return);
  ClickCell(grid, 1, 2, /*twice=*/true);
  Key(Qt::Key_Return);
  EXPECT_EQ(String(grid->Cells(1, 2)), longest);

  // A line that would make the editor's text too long is not put in.
  ClickCell(grid, 1, 1);
  Key(Qt::Key_F2);
  Paste(longest);
  EXPECT_EQ(Tooltip(),
            TStringGrid::tr("Not pasted: a cell holds at most %1 characters.").arg(32767));
  Key(Qt::Key_Return);
  EXPECT_EQ(String(grid->Cells(1, 1)), "5");
}

// A paste's note waits for its key to go up. Should the focus leave the
// table first, the note goes with it: no later key shows it, nor brings its
// cell back into view.
TEST_F(Editing, NoteOfAPasteLeftBeforeItsKeyWentUpIsNotShownLater) {
  TStringGrid* grid = form->StringGrid1;
  SetDegree(form->SpinDegree1, 30);
  ClickCell(grid, 1, 1);
  QApplication::clipboard()->setText("1\t2\n3\t4\n");
  QTest::keyPress(Focused(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(Coefficients(grid)[1], "4");
  auto* elsewhere = form->SpinDegree2->findChild<QLineEdit*>();
  QTest::mouseClick(elsewhere, Qt::LeftButton, Qt::NoModifier, elsewhere->rect().center());
  ASSERT_EQ(FocusedControl(), form->SpinDegree2);
  QTest::keyRelease(Focused(), Qt::Key_V, Qt::ControlModifier);
  ClickCell(grid, 1, 30);
  const int top = grid->rowAt(0);
  ASSERT_GT(top, 0);
  Key(Qt::Key_Right);
  EXPECT_EQ(Tooltip(), "");
  EXPECT_EQ(grid->rowAt(0), top);
}

// A paste writes its own cells and no other: a line it leaves out keeps the
// cell's text, in the rows there were whether the table grows or not; a new
// row it does not fill reads 0. Undo takes the whole paste back.
TEST_F(Editing, PasteLeavesTheCellsItDoesNotWriteAsTheyWere) {
  TStringGrid* grid = form->StringGrid1;
  const QString tooLong = Repeat('2', TStringGrid::MaxTextLength + 1);
  const std::vector<String> before = {"5", "6", "7"};
  EnterPolynom(form->SpinDegree1, grid, before);
  // The event loop records the last commit as a step before the user's next key.
  QCoreApplication::processEvents();
  struct Case {
    QString clipboard;
    int row;
    std::vector<String> coefficients;
  };
  const Case cases[] = {
      {"1\n" + tooLong + "\n3\n4", 1, {"1", "6", "3", "4"}},
      {"1\n" + tooLong + "\n3", 1, {"1", "6", "3"}},
      {tooLong + "\n8\n9", 2, {"5", "6", "8", "9"}},
      {"1\n2\n3\n" + tooLong + "\n5", 1, {"1", "2", "3", "0", "5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coefficients.size());
    ClickCell(grid, 1, c.row);
    Paste(c.clipboard);
    EXPECT_EQ(Coefficients(grid), c.coefficients);
    EXPECT_EQ(form->SpinDegree1->Value() + 2, grid->RowCount());
    EXPECT_EQ(Powers(grid).back(), IntToStr(form->SpinDegree1->Value()));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->SpinDegree1->Value(), 2);
    EXPECT_EQ(Coefficients(grid), before);
  }
}

// What a spreadsheet copies: a row of cells goes down the column a field per
// power; of several rows the last field of each, said so; a line may end in
// CR LF, LF or a CR alone.
TEST_F(Editing, PasteOfASpreadsheetsRowsAndLines) {
  TStringGrid* grid = form->StringGrid1;
  const QString tooLong = Repeat('2', TStringGrid::MaxTextLength + 1);
  QString row105;
  QString lines105;
  for (int i = 0; i < 105; ++i) {
    row105 += QString::number(i % 10) + '\t';
    lines105 += "x\t" + QString::number(i % 10) + '\n';
  }
  struct Case {
    QString clipboard;
    std::vector<String> coefficients;  // the first ones
    int degree;
    QString note;
  };
  const Case cases[] = {
      {"5\t6\t7", {"5", "6", "7"}, 2, ""},
      {"5\t\t7\t\t\r\n", {"5", "", "7"}, 2, ""},
      {"1\t2\n3\t4\r\n5\n", {"2", "4", "5"}, 2, "Из каждой строки взято последнее поле"},
      {"1\r2\r3\r", {"1", "2", "3"}, 2, ""},
      {"5\t" + tooLong + "\t7",
       {"5", "0", "7"},
       2,
       "Вставлено полей: 2 из 3; поле 2 длиннее 32767 символов и не вставлено"},
      {"1\r\n2\r3\n\r4", {"1", "2", "3", "", "4"}, 4, ""},
      {row105, {"0", "1", "2"}, 100, "Вставлено полей: 101 из 105; наибольшая степень — 100"},
      {lines105,
       {"0", "1", "2"},
       100,
       "Вставлено строк: 101 из 105; наибольшая степень — 100; из каждой строки взято последнее "
       "поле"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clipboard.left(20).toStdString());
    SetDegree(form->SpinDegree1, 0);
    ClickCell(grid, 1, 1);
    Paste(c.clipboard);
    EXPECT_EQ(form->SpinDegree1->Value(), c.degree);
    std::vector<String> first = Coefficients(grid);
    first.resize(std::min(first.size(), c.coefficients.size()));
    EXPECT_EQ(first, c.coefficients);
    EXPECT_EQ(Tooltip(), c.note);
  }

  // A row of cells is several cells in an open editor too.
  SetDegree(form->SpinDegree1, 0);
  ClickCell(grid, 1, 1);
  Type("9");
  Paste("5\t6");
  EXPECT_FALSE(EditorOpen(grid));
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"5", "6"}));
}

// Numbers as a Russian spreadsheet copies them, digit groups apart and the
// minus sign its own character, come in as the table reads them; other text,
// and what the user types, stays as it is.
TEST_F(Editing, PastedNumbersInASpreadsheetsFormAreReadAsShown) {
  TStringGrid* grid = form->StringGrid2;
  struct Case {
    QString pasted;
    String cell;
  };
  const Case cases[] = {
      {"1\u00A0000", "1000"},
      {"12\u2009345,5", "12345,5"},
      {"\u22121\u202F000\u202F000e\u22123", "-1000000e-3"},
      {"\u22125", "-5"},
      {" \u2212 5", " \u2212 5"},
      {"1\u00A000", "1\u00A000"},
      {"1234\u00A0567", "1234\u00A0567"},
      {"\u2212x", "\u2212x"},
      {"1 000", "1 000"},
  };
  QString clipboard;
  std::vector<String> expected;
  for (const Case& c : cases) {
    clipboard += c.pasted + '\n';
    expected.push_back(c.cell);
  }
  ClickCell(grid, 1, 1);
  Paste(clipboard);
  EXPECT_EQ(Coefficients(grid), expected);

  // A text copied from the start of a file with a byte order mark: the mark
  // is not part of the first number.
  ClickCell(grid, 1, 1);
  Paste(QStringLiteral("\uFEFF3\r\n4\r\n"));
  EXPECT_EQ(Coefficients(grid)[0], "3");
  EXPECT_EQ(Coefficients(grid)[1], "4");

  for (const QString& typed : {QStringLiteral("1\u00A0000"), QStringLiteral("\u22125")}) {
    ClickCell(grid, 1, 1);
    for (const QChar c : typed)
      QTest::sendKeyEvent(QTest::Click, Focused(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    Key(Qt::Key_Return);
    EXPECT_EQ(String(grid->Cells(1, 1)), typed);
  }
}

namespace {

// A clipboard text that another program holds, as this program sees it: a
// text offered, fetched only when asked for. Each fetch is counted, and while
// `outOfMemory` is set it fails as a text of millions of lines fails when
// memory runs out.
class OfferedText : public QMimeData {
 public:
  explicit OfferedText(QString text) : text_(std::move(text)) {}
  QStringList formats() const override { return {QStringLiteral("text/plain")}; }
  bool hasFormat(const QString& mime) const override { return formats().contains(mime); }
  mutable int fetched = 0;
  bool outOfMemory = false;

 protected:
  QVariant retrieveData(const QString&, QMetaType) const override {
    ++fetched;
    if (outOfMemory)
      throw std::bad_alloc();
    return text_;
  }

 private:
  QString text_;
};

}  // namespace

class PasteOutOfMemory : public Editing {
 protected:
  void SetUp() override {
    Editing::SetUp();
    offered = new OfferedText("1\n2\n3\n4\n");
    QApplication::clipboard()->setMimeData(offered);
  }
  // The clipboard gets a text of the program's own. Qt 6.4 on Wayland does
  // not delete the text it held then, unless the compositor took it over.
  void TearDown() override {
    QApplication::clipboard()->setText(QString());
    QCoreApplication::processEvents();
    if (offered && QApplication::clipboard()->mimeData() != offered)
      delete offered.data();
    Editing::TearDown();
  }
  // Ctrl+V to the focused widget with the clipboard's text out of memory's
  // reach, from within an event loop: what crossed it would end it.
  void PasteFailing(bool atClipboard = true) {
    QEventLoop loop;
    QWidget* target = Focused();
    ASSERT_NE(target, nullptr);
    bool after = false;
    QTimer::singleShot(0, &loop, [&] {
      offered->outOfMemory = atClipboard;
      QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
      offered->outOfMemory = false;
      // Queued by the paste's event: the loop goes on past it.
      QTimer::singleShot(0, &loop, [&] {
        after = true;
        loop.quit();
      });
    });
    loop.exec();
    EXPECT_TRUE(after);
    QCoreApplication::processEvents();
  }
  // Degree and coefficients of a panel.
  static std::pair<int, std::vector<String>> Panel(TCSpinEdit* spin, const TStringGrid* grid) {
    return {spin->Value(), Coefficients(grid)};
  }

  QPointer<OfferedText> offered;
  const String message = EOutOfMemory(TStringGrid::tr("the paste was not done")).Message();
};

// Memory running out as the clipboard's text is read, in the table, in an
// open cell editor or in the degree field, leaves the tables as they were
// and says so; the window goes on taking the user's keys.
TEST_F(PasteOutOfMemory, AtTheClipboardLeavesTheTablesAsTheyWere) {
  TStringGrid* grid = form->StringGrid1;
  EnterPolynom(form->SpinDegree1, grid, {"5", "6"});
  QCoreApplication::processEvents();
  const auto before = Panel(form->SpinDegree1, grid);
  const auto other = Panel(form->SpinDegree2, form->StringGrid2);
  const bool couldUndo = grid->Model()->UndoStack()->canUndo();

  ClickCell(grid, 1, 2);
  PasteFailing();
  EXPECT_EQ(shown, (std::vector<String>{message}));
  EXPECT_EQ(Panel(form->SpinDegree1, grid), before);

  ClickCell(grid, 1, 2);
  Type("9");
  ASSERT_TRUE(EditorOpen(grid));
  PasteFailing();
  EXPECT_EQ(shown.size(), 2u);
  ASSERT_TRUE(EditorOpen(grid)) << "the editor's text is kept";
  EXPECT_EQ(Panel(form->SpinDegree1, grid), before);
  Key(Qt::Key_Escape);

  auto* degreeText = form->SpinDegree1->findChild<QLineEdit*>();
  QTest::mouseClick(degreeText, Qt::LeftButton, Qt::NoModifier, degreeText->rect().center());
  PasteFailing();
  EXPECT_EQ(shown, (std::vector<String>(3, message)));
  EXPECT_EQ(Panel(form->SpinDegree1, grid), before);
  EXPECT_EQ(Panel(form->SpinDegree2, form->StringGrid2), other);
  EXPECT_EQ(grid->Model()->UndoStack()->canUndo(), couldUndo);

  // The same keys then paste, the text read at last.
  ClickCell(grid, 1, 2);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Panel(form->SpinDegree1, grid),
            (std::pair<int, std::vector<String>>{4, {"5", "1", "2", "3", "4"}}));
  EXPECT_EQ(shown.size(), 3u);
}

// Memory running out halfway, once the paste has raised the degree and
// written cells, puts the degree and every cell back.
TEST_F(PasteOutOfMemory, HalfwayPutsTheDegreeAndTheCellsBack) {
  TStringGrid* grid = form->StringGrid1;
  EnterPolynom(form->SpinDegree1, grid, {"5", "6"});
  QCoreApplication::processEvents();
  const auto before = Panel(form->SpinDegree1, grid);
  int pasted = 0;
  auto* model = static_cast<TCoefficientModel*>(grid->Model());
  const auto plain = model->PasteText;
  model->PasteText = [&](const String& text) {
    if (++pasted == 3)
      throw std::bad_alloc();
    return plain(text);
  };
  ClickCell(grid, 1, 1);
  PasteFailing(/*atClipboard=*/false);
  EXPECT_EQ(pasted, 3);
  EXPECT_EQ(shown, (std::vector<String>{message}));
  EXPECT_EQ(Panel(form->SpinDegree1, grid), before);
  EXPECT_EQ(grid->RowCount(), 3);
  // Nothing to take back: the undo goes to the step before.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"5", "0"}));
  model->PasteText = plain;
}

// Qt's own paste in an open cell editor (its context menu reads the text)
// reports the failure too, and the loop goes on.
TEST_F(PasteOutOfMemory, InQtsOwnCodeIsReportedAndTheLoopGoesOn) {
  TStringGrid* grid = form->StringGrid1;
  ClickCell(grid, 1, 1);
  Type("7");
  auto* editor = qobject_cast<QLineEdit*>(Focused());
  ASSERT_NE(editor, nullptr);
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&] {
    offered->outOfMemory = true;
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, editor->rect().center(),
                           editor->mapToGlobal(editor->rect().center()));
    QApplication::sendEvent(editor, &menu);
    offered->outOfMemory = false;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
  });
  loop.exec();
  CloseMenus();
  EXPECT_EQ(shown, (std::vector<String>{"Недостаточно памяти: действие не выполнено."}));
  Key(Qt::Key_Return);
  EXPECT_EQ(String(grid->Cells(1, 1)), "7");
}

// The context menu asks only whether the clipboard has a text: the text of
// another program is fetched when it is pasted.
TEST_F(PasteOutOfMemory, TheContextMenuDoesNotFetchTheText) {
  TStringGrid* grid = form->StringGrid1;
  offered->fetched = 0;
  QMenu* menu = RightClick(grid, 1);
  const int fetched = offered->fetched;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(fetched, 0);
  EXPECT_EQ(Commands(menu)[3], TStringGrid::tr("&Paste") + " Ctrl+V");
  Choose(menu, TStringGrid::tr("&Paste"));
  EXPECT_GT(offered->fetched, 0);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"1", "2", "3", "4"}));
}

// A paste of 101 lines at the cell length limit, 6.6 MB a step: the history
// keeps the last few steps within its memory limit, the last one always.
TEST_F(Editing, TheHistoryOfLongPastesStaysWithinItsMemory) {
  TStringGrid* grid = form->StringGrid1;
  const auto lines = [](int paste) {
    QString text;
    for (int row = 0; row < 101; ++row) {
      QString line = QString::number(paste) + '.';
      line += Repeat('0', TStringGrid::MaxTextLength - 3 - line.size());
      text += line + QStringLiteral("%1\n").arg(row, 3, 10, QChar(u'0'));
    }
    return text;
  };
  constexpr int kPastes = 10;
  for (int paste = 1; paste <= kPastes; ++paste) {
    ClickCell(grid, 1, 1);
    Paste(lines(paste));
    QCoreApplication::processEvents();
    ASSERT_EQ(String(grid->Cells(1, 101)).size(), TStringGrid::MaxTextLength);
  }
  EXPECT_LE(static_cast<TCoefficientModel*>(grid->Model())->UndoMemory(),
            TCoefficientModel::UndoMemoryLimit);
  int undone = 0;
  while (grid->Model()->UndoStack()->canUndo()) {
    Key(Qt::Key_Z, Qt::ControlModifier);
    ++undone;
    // Each undo brings back the paste before.
    EXPECT_TRUE(String(grid->Cells(1, 1)).startsWith(QString::number(kPastes - undone) + '.'))
        << undone;
  }
  EXPECT_GE(undone, 1);
  EXPECT_LT(undone, kPastes - 1) << "the oldest steps are gone";
  EXPECT_EQ(form->SpinDegree1->Value(), 100);
}
