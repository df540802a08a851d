// A polynomial as people write it, through the window: a formula pasted or
// typed into a field fills a table, a table copies as a formula, and the keys
// of «Рассчитать»; driven by real key presses.
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <cmath>
#include <cstring>

#include "Formula.h"
#include "WindowFixture.h"

namespace {

class Formulas : public Window {
 protected:
  static QString Tooltip() { return QToolTip::isVisible() ? QToolTip::text() : QString(); }
  static void Paste(const QString& text) {
    QApplication::clipboard()->setText(text);
    Key(Qt::Key_V, Qt::ControlModifier);
  }
  // Qt's offscreen platform leaves no window active when a modal one
  // closes; a desktop gives the activation back.
  void Reactivate() {
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() != form.get()) {
      form->activateWindow();
      ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }));
    }
  }
  static bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
  // Answers the formula field once it is open: `text`, then Enter.
  static void AnswerField(const QString& text, bool* asked = nullptr) {
    QTimer::singleShot(0, [text, asked] {
      auto* field = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (!field)
        return;
      if (asked)
        *asked = true;
      field->setTextValue(text);
      HideSettled(field, [field] { field->accept(); });
    });
  }
};

TEST_F(Formulas, APastedFormulaFillsTheTableAsOneStep) {
  TStringGrid* grid = form->StringGrid1;
  EnterPolynom(form->SpinDegree1, grid, {"7", "8", "9", "10"});
  ClickCell(grid, 1, 2);
  Paste(QString::fromUtf8("x^2 \u2212 0,3x + 0.02"));
  EXPECT_EQ(form->SpinDegree1->Value(), 2);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"0.02", "-0.3", "1"}));
  EXPECT_EQ(Tooltip(), "Формула: степень 2");
  // One step: the degree and every coefficient come back at once.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form->SpinDegree1->Value(), 3);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"7", "8", "9", "10"}));
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"0.02", "-0.3", "1"}));

  // Products and powers, expanded as the calculation's doubles.
  Paste("3(x-1)^2(x+2)");
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"6", "-9", "0", "3"}));
}

TEST_F(Formulas, AFormulaThatDoesNotReadChangesNothingAndSaysWhere) {
  TStringGrid* grid = form->StringGrid1;
  EnterPolynom(form->SpinDegree1, grid, {"1", "2"});
  struct Case {
    const char* text;
    const char* note;
  };
  for (const Case& c : {Case{"x^2 + ?x", "Не формула: позиция 7, «?»"},
                        Case{"(x+1)^101", "Степень выше 100: позиция 7"}}) {
    SCOPED_TRACE(c.text);
    ClickCell(grid, 1, 1);
    Paste(c.text);
    EXPECT_EQ(Tooltip(), c.note);
    EXPECT_EQ(form->SpinDegree1->Value(), 1);
    EXPECT_EQ(Coefficients(grid), (std::vector<String>{"1", "2"}));
  }
  // A column of numbers and other text paste into cells as before.
  ClickCell(grid, 1, 1);
  Paste("5\n6\n");
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"5", "6"}));
  Paste("1/3");
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"1/3", "6"}));
  // In an open editor a formula is text for the editor.
  ClickCell(grid, 1, 2);
  Key(Qt::Key_F2);
  Paste("x+1");
  Key(Qt::Key_Return);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"1/3", "6x+1"}));
}

// Copied as a formula, a table pastes back to the same bits, a negative
// zero and the leading zero of its degree included; the result table copies too.
TEST_F(Formulas, ATableCopiedAsAFormulaPastesBackBitForBit) {
  TStringGrid* grid = form->StringGrid1;
  const std::vector<QString> typed{"0.1", "-0", "1e-300", "123456789.123456789", "0"};
  EnterPolynom(form->SpinDegree1, grid, typed);
  ClickCell(grid, 1, 1);
  Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  const QString formula = QApplication::clipboard()->text();
  const FormulaReading read = ReadFormula(formula.toStdString(), 100);
  ASSERT_TRUE(read) << formula.toStdString();
  ASSERT_EQ(read.coefficients.size(), typed.size());
  for (std::size_t i = 0; i < typed.size(); ++i)
    EXPECT_TRUE(Same(read.coefficients[i], StrToFloatDef(typed[i], 1))) << i;

  TStringGrid* other = form->StringGrid2;
  ClickCell(other, 1, 1);
  Paste(formula);
  ASSERT_EQ(form->SpinDegree2->Value(), 4);
  for (int row = 1; row <= 5; ++row) {
    EXPECT_TRUE(Same(StrToFloatDef(other->Cells(1, row), 1), StrToFloatDef(typed[row - 1], 1)))
        << row;
  }

  // From the degree field too: its panel's polynomial.
  QApplication::clipboard()->clear();
  TypeDegree(form->SpinDegree2, "4");
  Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), formula);
  // A constant copies as one, not as a number for one cell.
  form->Button1->setFocus();
  Key(Qt::Key_Space);
  ClickCell(form->StringGrid3, 1, 1);
  Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(LooksLikeFormula(QApplication::clipboard()->text().toStdString()))
      << QApplication::clipboard()->text().toStdString();
}

TEST_F(Formulas, TheFormulaFieldFillsTheTableAndKeepsWhatDoesNotRead) {
  TStringGrid* grid = form->StringGrid2;
  ClickCell(grid, 1, 1);
  bool asked = false;
  AnswerField("x^2 - 1", &asked);
  Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  Reactivate();
  EXPECT_TRUE(asked);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"-1", "0", "1"}));
  // Once the window has the keyboard again.
  EXPECT_TRUE(QTest::qWaitFor([] { return Tooltip() == "Формула: степень 2"; }, 2000))
      << Tooltip().toStdString();

  // A formula that does not read opens the field again with it and why.
  QString second;
  QTimer::singleShot(0, [&second] {
    auto* field = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!field)
      return;
    field->setTextValue("(x+1");
    // Settling runs the event loop, so the look at the field opened again is
    // queued only as this one closes.
    HideSettled(field, [field, &second] {
      QTimer::singleShot(0, [&second] {
        auto* again = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!again)
          return;
        second = again->textValue() + " | " + again->labelText();
        HideSettled(again, [again] { again->reject(); });
      });
      field->accept();
    });
  });
  Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  Reactivate();
  EXPECT_TRUE(second.startsWith("(x+1 | Не формула: позиция 5, конец текста"))
      << second.toStdString();
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"-1", "0", "1"}));
}

// The field opens with the table's polynomial as a person reads it: a
// constant as its number, not as the clipboard's "5x^0".
TEST_F(Formulas, TheFieldOpensWithTheTablesPolynomial) {
  // At the test's scope: should the field not open, the timer still finds it.
  QString shown;
  const auto shownFor = [this, &shown](TStringGrid* grid) {
    shown.clear();
    ClickCell(grid, 1, 1);
    QTimer::singleShot(0, [&shown] {
      auto* field = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (!field)
        return;
      shown = field->textValue();
      HideSettled(field, [field] { field->reject(); });
    });
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    Reactivate();
    return shown;
  };
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"5"});
  EXPECT_EQ(shownFor(form->StringGrid1), "5");
  EXPECT_EQ(shownFor(form->StringGrid2), "0");
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"-1", "0", "1"});
  EXPECT_EQ(shownFor(form->StringGrid1), "x^2 - 1");
}

// The longest reason, a coefficient too large, wraps within the screen: at a
// scale factor of 2 it widened the field past it, «Отмена» with it.
TEST_F(Formulas, TheFieldOpenedAgainWithItsReasonFitsTheScreen) {
  ClickCell(form->StringGrid1, 1, 1);
  QString label;
  int width = 0;
  int screen = 0;
  QTimer::singleShot(0, [&] {
    auto* field = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!field)
      return;
    field->setTextValue("1e308*x*1e308");
    HideSettled(field, [field, &label, &width, &screen] {
      QTimer::singleShot(0, [&label, &width, &screen] {
        auto* again = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!again)
          return;
        label = again->labelText();
        width = again->frameGeometry().width();
        screen = again->screen()->availableGeometry().width();
        HideSettled(again, [again] { again->reject(); });
      });
      field->accept();
    });
  });
  Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  Reactivate();
  EXPECT_TRUE(label.startsWith("Коэффициент слишком велик")) << label.toStdString();
  EXPECT_GT(width, 0);
  EXPECT_LE(width, screen);
}

// A change of degree that sets typed coefficients to 0 says so beside the
// field; Return in the last row says that it holds the leading coefficient.
TEST_F(Formulas, WhatIsSpokenIsShownToo) {
  TStringGrid* grid = form->StringGrid1;
  EnterPolynom(form->SpinDegree1, grid, {"1", "2", "0"});
  // The key's release comes to the grid, the editor having gone with its press.
  ClickCell(grid, 1, 3);
  Type("3");
  QTest::keyPress(Focused(), Qt::Key_Return);
  QTest::keyRelease(Focused(), Qt::Key_Return);
  EXPECT_EQ(Tooltip(), "Это старший коэффициент, степень 2: ниже строк нет");
  TypeDegree(form->SpinDegree1, "4");
  EXPECT_EQ(Tooltip(), "Коэффициенты при степенях 1–4 обнулены. Ctrl+Z — вернуть");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"1", "2", "3"}));
  // Nothing typed above the constant term: nothing to say.
  TypeDegree(form->SpinDegree2, "3");
  EXPECT_EQ(Tooltip(), "");
}

// F9 and Ctrl+Enter calculate from anywhere in the window, with what an
// open cell editor holds.
TEST_F(Formulas, TheCalculateKeysWorkFromEveryControl) {
  EXPECT_TRUE(form->Button1->toolTip().contains("F9"));
  EXPECT_TRUE(form->Button1->accessibleDescription().contains("Ctrl+Enter"));
  EXPECT_EQ(form->Button1->Caption(), "Рассчитать");
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"-1", "0", "1"});
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"-1", "1"});
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  for (const Key key : {Key{Qt::Key_F9, Qt::NoModifier}, Key{Qt::Key_Return, Qt::ControlModifier},
                        Key{Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier}}) {
    // In an open editor, what it holds counts.
    ClickCell(form->StringGrid2, 1, 1);
    Type("-2");
    ASSERT_NE(form->StringGrid2->indexWidget(form->StringGrid2->currentIndex()), nullptr);
    Window::Key(key.key, key.modifiers);
    EXPECT_EQ(String(form->StringGrid2->Cells(1, 1)), "-2");
    EXPECT_EQ(form->SpinDegree3->Value(), 0);
    // From a degree field.
    TypeCell(form->StringGrid2, 1, "-1");
    TypeDegree(form->SpinDegree2, "1");
    Window::Key(key.key, key.modifiers);
    EXPECT_EQ(form->SpinDegree3->Value(), 1);
    EXPECT_EQ(Coefficients(form->StringGrid3), (std::vector<String>{"-1", "1"}));
    SetDegree(form->SpinDegree3, 1);
  }
  EXPECT_TRUE(shown.empty());
}

}  // namespace
