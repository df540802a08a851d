// Thousands of random key presses, clicks (on powers too), pastes (into open cell editors
// too, of spreadsheet rows, on cells scrolled away), context menus, undos and redos, degree
// changes and keys typed into cells scrolled away, then Return, Shift+Return or keypad Enter,
// from a fixed seed. Whatever they do, every table keeps degree + 2 rows, every calculation shows
// what a fresh one gives (or, after an error, the result it showed before), the current cell is
// never a power, a click on a power makes its coefficient current, an editor opens only in view,
// Return commits what was typed and goes on to the next power (Shift+Return to the one before),
// a paste writes what the paste rules say with its cell in view, and nothing crashes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cfenv>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Forms.h"
#include "Main.h"
#include "NumericalGcd.h"
#include "PasteRules.h"
#include "Polynom.h"
#include "QtPrinters.h"
#include "SysUtils.h"

namespace {

std::vector<String> ResultColumn(const TForm1& form) {
  std::vector<String> texts;
  for (int row = 0; row < form.StringGrid3->RowCount(); ++row) {
    texts.push_back(form.StringGrid3->Cells(1, row));
  }
  return texts;
}

// The two input tables as the calculation reads them, worked out apart from
// the window; false for a number too large.
bool ReadTables(const TForm1& form, Polynom (&p)[2]) {
  const TStringGrid* grids[2] = {form.StringGrid1, form.StringGrid2};
  for (int i = 0; i < 2; ++i) {
    for (int row = 1; row < grids[i]->RowCount(); ++row) {
      try {
        p[i].GetCoeffs().push_back(StrToFloatDef(grids[i]->Cells(1, row), 0));
      } catch (const ERangeError&) {
        return false;
      }
    }
  }
  return true;
}

// What the result table should show for the tables as they stand, worked
// out apart from the window; false when the calculation must fail.
bool ExpectedResult(const TForm1& form, std::vector<String>& texts) {
  Polynom p[2];
  if (!ReadTables(form, p))
    return false;
  // Overflow on the way is an error even when the result comes out finite.
  std::feclearexcept(FE_ALL_EXCEPT);
  const Polynom g = Gcd(p[0], p[1]);
  if (std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO)) {
    return false;
  }
  texts = {String("Коэфф.")};
  for (double c : g.GetCoeffs()) {
    texts.push_back(FloatToStr(c));
  }
  return true;
}

// A key pressed on `target` and released where the keyboard focus then is,
// as a keyboard's release goes: a key that closes an editor is released on
// its table.
void KeyClick(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyPress(target, key, modifiers);
  QWidget* focused = QApplication::focusWidget();
  QTest::keyRelease(focused ? focused : target, key, modifiers);
}

class Monkey {
 public:
  Monkey(TForm1& form, std::uint64_t seed) : form_(form), rng_(seed) {}

  void Act() {
    if (InDialog()) {
      ActInDialog();
      AfterAction();
      return;
    }
    // The dialog closed, or a menu went: the user clicks back into the window.
    if (QApplication::activeWindow() != &form_)
      Activate(&form_);
    switch (Pick(24)) {
      case 0:
      case 1:
        ClickSomewhere();
        break;
      case 2:
        SetClipboard();
        [[fallthrough]];
      case 3:
        PressKeys(Qt::Key_V, Qt::ControlModifier);
        break;
      case 4:
        PressKeys(Qt::Key_C, Qt::ControlModifier);
        break;
      case 5:
        (Pick(2) ? form_.SpinDegree1 : form_.SpinDegree2)->SetValue(Pick(102) - 1);
        break;
      case 6:
        Calculate();
        break;
      case 7:
        PressKeys(Pick(2) ? Qt::Key_Z : Qt::Key_Y,
                  Pick(3) ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        break;
      case 8:
        PasteIntoEditor();
        break;
      case 9:
        ContextMenu();
        break;
      case 10:
        PressKeys(Qt::Key_Delete, Qt::NoModifier);
        break;
      case 11:
        Wheel();
        break;
      case 12:
        LeaveDegree();
        break;
      case 13:
        ClickPower();
        break;
      case 14:
        ScrollAwayAndType();
        break;
      case 15:
        QTest::mouseClick(form_.Button2, Qt::LeftButton);
        break;
      case 16:
      case 17:
        PasteRows();
        break;
      default:
        PressKeys(RandomKey(), Pick(8) == 0 ? Qt::ShiftModifier : Qt::NoModifier);
        break;
    }
    AfterAction();
  }

  void AfterAction() {
    // Between two actions of a user the event loop runs what the first one
    // queued (an editor commits on Return that way, a panel records its undo
    // step); every tenth action is followed at once by the next.
    if (Pick(10))
      QCoreApplication::processEvents();
    CheckResultTable();
    for (const TStringGrid* grid : {form_.StringGrid1, form_.StringGrid2, form_.StringGrid3}) {
      if (grid->currentIndex().isValid()) {
        ASSERT_GE(grid->Col(), TStringGrid::FixedCols) << grid->objectName().toStdString();
      }
    }
    CheckDialog();
  }

  // The open dialog, once it has run what the last change queued, shows the
  // divisor of the tables as they stand at its tolerance; after an error it
  // keeps what it showed, which is not checked here.
  void CheckDialog() {
    TNumericalGcdDialog* dialog = Dialog();
    if (!dialog || !dialog->isVisible() || form_.findChild<QTimer*>("ReadTablesTimer")->isActive())
      return;
    Polynom p[2];
    if (!ReadTables(form_, p))
      return;
    std::vector<String> expected;
    try {
      const NumericalGcdResult result = NumericalGcd(p[0], p[1], dialog->Tolerance());
      for (double c : result.divisor.GetCoeffs())
        expected.push_back(FloatToStr(c));
    } catch (const NumericalGcdError&) {
      return;
    }
    std::vector<String> shown;
    for (int row = 1; row < dialog->DivisorGrid->RowCount(); ++row)
      shown.push_back(dialog->DivisorGrid->Cells(1, row));
    EXPECT_EQ(shown, expected) << "the dialog does not follow the tables";
    EXPECT_EQ(dialog->DegreeEdit->text(), IntToStr(static_cast<int>(expected.size()) - 1));
  }

  // Only a calculation changes the result table, and it shows what a fresh
  // calculation from the tables gives: a key on the button is one too.
  void CheckResultTable() {
    const std::vector<String> now = ResultTable();
    if (now == shown_)
      return;
    std::vector<String> expected;
    ASSERT_TRUE(ExpectedResult(form_, expected)) << "the result table changed after an error";
    expected.push_back(IntToStr(form_.SpinDegree3->Value()));
    EXPECT_EQ(now, expected) << "the result table changed without a calculation";
    shown_ = now;
  }

  void Calculate() {
    const std::vector<String> before = ResultColumn(form_);
    errors_ = 0;
    QTest::mouseClick(form_.Button1, Qt::LeftButton);
    std::vector<String> expected;
    if (ExpectedResult(form_, expected)) {
      EXPECT_EQ(errors_, 0);
      EXPECT_EQ(ResultColumn(form_), expected);
      EXPECT_EQ(form_.SpinDegree3->Value() + 2, form_.StringGrid3->RowCount());
      EXPECT_EQ(form_.Label4->isVisible(), NoteExpected()) << form_.Label4->toolTip().toStdString();
    } else {
      EXPECT_EQ(errors_, 1);
      EXPECT_EQ(ResultColumn(form_), before);
    }
    shown_ = ResultTable();
  }

  void CountError() { ++errors_; }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  TNumericalGcdDialog* Dialog() const { return form_.findChild<TNumericalGcdDialog*>(); }
  bool InDialog() const { return Dialog() && QApplication::activeWindow() == Dialog(); }

  static void Activate(QWidget* window) {
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
  }

  // After a calculation: the divisor within the tolerance has a higher degree
  // than the exact one.
  bool NoteExpected() const {
    Polynom p[2];
    if (!ReadTables(form_, p))
      return false;
    Polynom exact = Gcd(p[0], p[1]);
    exact.Trim();
    try {
      Polynom numerical =
          NumericalGcd(p[0], p[1],
                       Dialog() ? Dialog()->Tolerance() : TCalculation::DefaultTolerance)
              .divisor;
      return numerical.GetCoeffs().size() > exact.GetCoeffs().size();
    } catch (const NumericalGcdError&) {
      return false;
    }
  }

  // In the dialog: its tolerance typed over, its tables clicked, copied from
  // and their menu opened, keys, Escape, or back to the window with the
  // dialog left open.
  void ActInDialog() {
    TNumericalGcdDialog* dialog = Dialog();
    switch (Pick(8)) {
      case 0:
        Activate(&form_);
        break;
      case 1:
      case 2: {
        static const char* tolerances[] = {"1e-10", "1,5e-8", "1e-3",  "0,1", "1e-16",
                                           "abc",   "1e400",  "5e-17", "1e-", ""};
        QLineEdit* edit = dialog->ToleranceEdit;
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
        KeyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, tolerances[Pick(std::size(tolerances))]);
        break;
      }
      case 3: {
        TStringGrid* grid = Pick(2) ? dialog->DivisorGrid : dialog->StepsGrid;
        const QModelIndex cell =
            grid->model()->index(Pick(grid->RowCount() - 1), Pick(grid->ColCount()));
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton,
                          Pick(3) ? Qt::NoModifier : Qt::ShiftModifier,
                          grid->visualRect(cell).center());
        break;
      }
      case 4: {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
        if (Pick(2)) {
          KeyClick(target, Qt::Key_C, Qt::ControlModifier);
          break;
        }
        KeyClick(target, Qt::Key_F10, Qt::ShiftModifier);
        while (QWidget* popup = QApplication::activePopupWidget())
          KeyClick(popup, Qt::Key_Escape);
        QCoreApplication::processEvents();
        if (QApplication::activeWindow() != dialog)
          Activate(dialog);
        break;
      }
      case 5:
        KeyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog,
                 Qt::Key_Escape);
        break;
      default:
        KeyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, RandomKey(),
                 Pick(8) == 0 ? Qt::ShiftModifier : Qt::NoModifier);
        break;
    }
  }

  // The result column and the result's degree.
  std::vector<String> ResultTable() const {
    std::vector<String> texts = ResultColumn(form_);
    texts.push_back(IntToStr(form_.SpinDegree3->Value()));
    return texts;
  }

  // A notch or two of the wheel over any control, focused or not, where the
  // pointer is: the widget under it takes the event.
  void Wheel() {
    QWidget* control = RandomControl();
    const QPoint at(Pick(std::max(1, control->width())), Pick(std::max(1, control->height())));
    QWidget* target = control->childAt(at) ? control->childAt(at) : control;
    const QPoint local = target->mapFrom(control, at);
    const int notches = Pick(2) ? 1 : -2;
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  }

  // Return, keypad Enter or Tab in a degree field, its value changed or not.
  void LeaveDegree() {
    TCSpinEdit* spins[] = {form_.SpinDegree1, form_.SpinDegree2, form_.SpinDegree3};
    TCSpinEdit* spin = spins[Pick(3)];
    QWidget* edit = spin->findChild<QLineEdit*>();
    edit->setFocus();
    if (Pick(3) == 0)
      KeyClick(edit, Pick(2) ? Qt::Key_Up : Qt::Key_Down);
    static const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab};
    const Qt::Key key = keys[Pick(3)];
    KeyClick(edit, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  }

  QWidget* RandomControl() {
    QWidget* controls[] = {form_.SpinDegree1, form_.SpinDegree2, form_.SpinDegree3,
                           form_.StringGrid1, form_.StringGrid2, form_.StringGrid3,
                           form_.Button1,     form_.GroupBox1,   &form_,
                           form_.Button2};
    return controls[Pick(std::size(controls))];
  }

  void ClickSomewhere() {
    QWidget* target = RandomControl();
    if (auto* grid = qobject_cast<QAbstractScrollArea*>(target)) {
      target = grid->viewport();
    }
    const QPoint at(Pick(std::max(1, target->width())), Pick(std::max(1, target->height())));
    if (target == form_.Button1) {
      Calculate();
    } else if (Pick(4) == 0) {
      QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, at);
    } else {
      QTest::mouseClick(target, Qt::LeftButton, Pick(6) == 0 ? Qt::ShiftModifier : Qt::NoModifier,
                        at);
    }
  }

  Qt::Key RandomKey() {
    static const Qt::Key keys[] = {
        Qt::Key_0,      Qt::Key_1,        Qt::Key_2,     Qt::Key_3,     Qt::Key_5,
        Qt::Key_7,      Qt::Key_9,        Qt::Key_Minus, Qt::Key_Plus,  Qt::Key_Period,
        Qt::Key_Comma,  Qt::Key_E,        Qt::Key_A,     Qt::Key_Space, Qt::Key_Backspace,
        Qt::Key_Delete, Qt::Key_Up,       Qt::Key_Down,  Qt::Key_Left,  Qt::Key_Right,
        Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,  Qt::Key_End,   Qt::Key_Tab,
        Qt::Key_Return, Qt::Key_Escape,   Qt::Key_F2,    Qt::Key_Enter, Qt::Key_Backtab};
    return keys[Pick(std::size(keys))];
  }

  void PressKeys(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    if (!target || Pick(10) == 0) {
      target = RandomControl();
      target->setFocus();
    }
    KeyClick(target, key, modifiers);
  }

  TStringGrid* RandomGrid() {
    TStringGrid* grids[] = {form_.StringGrid1, form_.StringGrid2, form_.StringGrid3};
    return grids[Pick(3)];
  }

  // Opens an editor on a cell (by typing or F2) and pastes one or more lines.
  void PasteIntoEditor() {
    TStringGrid* grid = RandomGrid();
    const QModelIndex cell = grid->model()->index(Pick(grid->RowCount() - 1), 1);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(cell).center());
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
    if (Pick(2)) {
      KeyClick(target, Qt::Key_F2);
    } else {
      QTest::keyClicks(target, "7");
    }
    if (Pick(2)) {
      SetClipboard();
    } else {
      QGuiApplication::clipboard()->setText(Pick(2) ? "-1,5" : "2\n");
    }
    target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
    if (Pick(2)) {
      KeyClick(target, Qt::Key_V, Qt::ControlModifier);
    } else {
      KeyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
    }
  }

  // A right click on a cell or Shift+F10, then a command of the menu or Escape.
  void ContextMenu() {
    TStringGrid* grid = RandomGrid();
    if (Pick(3)) {
      const QPoint at(Pick(grid->viewport()->width()), Pick(grid->viewport()->height()));
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
      QApplication::sendEvent(grid->viewport(), &event);
    } else {
      grid->setFocus();
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
      KeyClick(target, Qt::Key_F10, Qt::ShiftModifier);
    }
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_NE(menu, nullptr);
    if (menu && Pick(4)) {
      std::vector<QAction*> commands;
      for (QAction* action : menu->actions()) {
        if (action->isVisible() && action->isEnabled() && !action->isSeparator())
          commands.push_back(action);
      }
      if (!commands.empty()) {
        // A command that asks for a formula opens its field, modal: the
        // user types one that reads, one that does not, or gives up. One
        // that asks for a file is given up.
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [this] {
          // The file dialogs are given up: the monkey writes no files.
          if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            files->reject();
            return;
          }
          auto* field = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
          if (!field)
            return;
          static const char* formulas[] = {"x^2 - 1", "(x+1)^3", "3(x-1)^2(x+2)", "x^101", "(x+1",
                                           "",        "2x?"};
          field->setTextValue(formulas[Pick(std::size(formulas))]);
          if (Pick(3))
            field->accept();
          else
            field->reject();
        });
        answer.start();
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(commands[Pick(commands.size())]).center());
        // A field left open by a formula that did not read is given up.
        while (auto* field = qobject_cast<QInputDialog*>(QApplication::activeModalWidget()))
          field->reject();
      }
    }
    while (QWidget* popup = QApplication::activePopupWidget()) {
      KeyClick(popup, Qt::Key_Escape);
    }
    // Qt's offscreen platform leaves the closed menu the active window.
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() != &form_) {
      form_.activateWindow();
      EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &form_; }));
    }
  }

  // A click or a double click on a power in view.
  void ClickPower() {
    TStringGrid* grid = RandomGrid();
    const QModelIndex power = grid->model()->index(Pick(grid->RowCount() - 1), 0);
    grid->scrollTo(power);
    const QPoint at = grid->visualRect(power).center();
    if (Pick(4) == 0) {
      QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    } else {
      QTest::mouseClick(grid->viewport(), Qt::LeftButton,
                        Pick(6) == 0 ? Qt::ShiftModifier : Qt::NoModifier, at);
    }
    EXPECT_EQ(grid->currentIndex(), power.siblingAtColumn(TStringGrid::FixedCols))
        << "a click on a power in " << grid->objectName().toStdString();
  }

  static bool InView(const TStringGrid* grid, const QModelIndex& cell) {
    const QRect shown = grid->visualRect(cell);
    return shown.top() >= 0 && shown.bottom() < grid->viewport()->height();
  }

  // The wheel over the table, `notches` down for a negative count.
  static void WheelOver(TStringGrid* grid, int notches) {
    const QPoint at = grid->viewport()->rect().center();
    for (int i = 0; i < std::abs(notches); ++i) {
      QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(),
                        QPoint(0, notches < 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(grid->viewport(), &wheel);
    }
  }

  static support::CoefficientColumn Column(const TStringGrid* grid, const TCSpinEdit* degree) {
    support::CoefficientColumn column{degree->Value(), {}};
    for (int row = 1; row < grid->RowCount(); ++row)
      column.texts << grid->Cells(1, row);
    return column;
  }

  // A spreadsheet's row ("5\t6\t7", down the column) or its lines of
  // several fields (each gives its last), pasted on a cell of an input
  // table, now and then scrolled out of view first; the table then holds
  // what the paste rules say, the cell in view.
  void PasteRows() {
    const bool first = Pick(2);
    TStringGrid* grid = first ? form_.StringGrid1 : form_.StringGrid2;
    TCSpinEdit* degree = first ? form_.SpinDegree1 : form_.SpinDegree2;
    const QModelIndex cell = grid->model()->index(Pick(grid->RowCount() - 1), 1);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(cell).center());
    // What another control still had to commit goes in first.
    QCoreApplication::processEvents();
    if (QApplication::focusWidget() != grid)
      return;
    static const char* fields[] = {"5", "-2,5", "abc", "", "1e400", " 7 ", "\u22123", "1\u00a0000"};
    QString clip;
    const int lines = Pick(3) ? 1 : 1 + Pick(12);
    for (int line = 0; line < lines; ++line) {
      const int count = 2 + Pick(lines == 1 ? 100 : 4);
      for (int field = 0; field < count; ++field)
        clip +=
            QString::fromUtf8(fields[Pick(std::size(fields))]) + (field + 1 < count ? "\t" : "");
      clip += lines == 1 && Pick(2) ? "" : "\n";
    }
    QGuiApplication::clipboard()->setText(clip);
    if (Pick(2))
      WheelOver(grid, Pick(9) - 4);
    const support::CoefficientColumn before = Column(grid, degree);
    const int power = grid->Row() - 1;
    if (Pick(2)) {
      KeyClick(grid, Qt::Key_V, Qt::ControlModifier);
    } else {
      KeyClick(grid, Qt::Key_Insert, Qt::ShiftModifier);
    }
    EXPECT_EQ(Column(grid, degree), support::AfterPaste(before, power, clip, degree->MaxValue(),
                                                        TStringGrid::MaxTextLength))
        << "a paste of \"" << clip.toStdString() << "\" at the power " << power << " in "
        << grid->objectName().toStdString();
    EXPECT_TRUE(InView(grid, grid->currentIndex()))
        << "the cell of a paste out of view in " << grid->objectName().toStdString();
  }

  // A click on a cell, the wheel over its table until it may be out of
  // view, a digit or F2 and then, mostly, Return, Shift+Return or keypad
  // Enter. An editor that opens is in view.
  void ScrollAwayAndType() {
    TStringGrid* grid = RandomGrid();
    const QModelIndex cell = grid->model()->index(Pick(grid->RowCount() - 1), 1);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(cell).center());
    // What another control still had to commit goes in first.
    QCoreApplication::processEvents();
    WheelOver(grid, Pick(9) - 4);
    const QModelIndex typedInto = grid->currentIndex();
    // An editor still open there goes on with its own text.
    const bool known = QApplication::focusWidget() == grid && !grid->indexWidget(typedInto);
    String kept = typedInto.data().toString();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
    if (Pick(3) == 0) {
      KeyClick(target, Qt::Key_F2);
    } else {
      // A digit opens the editor with itself, over the text there was.
      kept = QString::number(Pick(10));
      QTest::keyClicks(target, kept);
    }
    const bool editing = grid->indexWidget(typedInto) != nullptr;
    if (editing) {
      EXPECT_TRUE(InView(grid, typedInto))
          << "an editor out of view in " << grid->objectName().toStdString();
    }
    target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
    int step = 0;
    switch (Pick(4)) {
      case 0:
        KeyClick(target, Qt::Key_Return);
        step = 1;
        break;
      case 1:
        KeyClick(target, Qt::Key_Return, Qt::ShiftModifier);
        step = -1;
        break;
      case 2:
        KeyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
        step = 1;
        break;
      default:
        break;
    }
    if (step == 0 || !known || grid == form_.StringGrid3 || !typedInto.isValid())
      return;
    // Return commits and goes on to the next power, Shift+Return to the one
    // before; the last and the first stay.
    if (editing) {
      EXPECT_EQ(typedInto.data().toString(), kept)
          << "Return did not commit what was typed in " << grid->objectName().toStdString();
    }
    const int row = std::clamp(typedInto.row() + step, 0, grid->rowCount() - 1);
    EXPECT_EQ(grid->currentIndex(), typedInto.siblingAtRow(row))
        << "Return did not step by " << step << " in " << grid->objectName().toStdString();
  }

  // Lines of numbers and other text; now and then a spreadsheet's row, its
  // fields apart by tabs, alone or as lines.
  void SetClipboard() {
    static const char* pieces[] = {"1",   "-2,5", "3.75",   "1e308",      "1e309",   "abc",
                                   "",    "0\t7", "1e-320", ".5",         "2,5E+4",  " 4 ",
                                   "nan", "-0",   "1e-400", "1\u00a0000", "\u22125", "1\t\t2\t"};
    static const char* ends[] = {"\n", "\r\n", "\r", "\t"};
    const bool row = Pick(4) == 0;
    QString text;
    const int lines = Pick(120);
    for (int i = 0; i < lines; ++i) {
      text += QString::fromUtf8(pieces[Pick(std::size(pieces))]);
      text += row && i + 1 < lines ? "\t" : ends[Pick(5) == 0 ? Pick(std::size(ends)) : 0];
    }
    QGuiApplication::clipboard()->setText(text);
  }

  TForm1& form_;
  std::mt19937_64 rng_;
  int errors_ = 0;
  std::vector<String> shown_ = ResultTable();
};

// What Qt warns of when a view's state and its screen reader's, or its
// editor's, part ways: a focus event for a cell that has gone, an editor
// committed to a view it does not belong to.
std::vector<std::string> inconsistencies;
QtMessageHandler printWarnings = nullptr;

void WatchWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (printWarnings)
    printWarnings(type, context, message);
  if (type == QtWarningMsg &&
      (message.contains("Cannot create accessible child interface") ||
       message.contains("commitData called with an editor that does not belong to this view")))
    inconsistencies.push_back(message.toStdString());
}

TEST(Monkey, RandomInputLeavesTheWindowConsistent) {
  printWarnings = qInstallMessageHandler(WatchWarnings);
  TForm1 form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  Monkey monkey(form, 20261221);
  Application->ExceptionShown = [&](const Exception&) { monkey.CountError(); };

  for (int i = 0; i < 10000; ++i) {
    monkey.Act();
    if (HasFailure()) {
      FAIL() << "after action " << i;
    }
  }
  monkey.Calculate();
  for (const auto& [spin, grid] : {std::pair{form.SpinDegree1, form.StringGrid1},
                                   std::pair{form.SpinDegree2, form.StringGrid2},
                                   std::pair{form.SpinDegree3, form.StringGrid3}}) {
    EXPECT_GE(spin->Value(), 0);
    EXPECT_LE(spin->Value(), 100);
    EXPECT_EQ(grid->RowCount(), spin->Value() + 2) << grid->objectName().toStdString();
  }
  Application->ExceptionShown = nullptr;
  qInstallMessageHandler(printWarnings);
  EXPECT_TRUE(inconsistencies.empty())
      << inconsistencies.size()
      << " warnings, the first: " << (inconsistencies.empty() ? "" : inconsistencies[0]);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
