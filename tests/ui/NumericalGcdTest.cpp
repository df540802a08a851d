// The window's second answer: the button «Численный НОД…», the note beside it
// after a calculation, and the dialog with the divisor within a tolerance,
// driven by real clicks and keys.
#include <QAction>
#include <QClipboard>
#include <QFontMetrics>
#include <QMenu>
#include <QTimer>
#include <cmath>

#include "NumericalGcdDialog.h"
#include "SysUtils.h"
#include "WindowFixture.h"

namespace {

// (x - 0.1)(x - 0.2) and (x - 0.1)(x - 0.3) as typed: decimals that are not
// exactly the products' coefficients, so exact Euclid finds a constant.
const std::vector<QString> kNear1{"0.02", "-0.3", "1"};
const std::vector<QString> kNear2{"0.03", "-0.4", "1"};
// The second moved by 1e-7: a common factor only from about that tolerance.
const std::vector<QString> kMoved2{"0.0300001", "-0.4", "1"};

double Number(const String& text) {
  return StrToFloatDef(text, std::nan(""));
}

class Numerical : public Window {
 protected:
  // Waits for `window` to become active by the platform's own doing: a new
  // window takes the focus, and the one below takes it back when that
  // closes. X11 without a window manager leaves that to the program; a
  // Wayland compositor does it itself, in its own time. Where it does not
  // come, the window is made active for the widgets, as the fixture does.
  static void AwaitActive(QWidget* window) {
    if (!OnWayland())
      window->activateWindow();
    if (!QTest::qWaitFor([window] { return IsActive(window); }, 5000))
      MakeActive(window);
  }

  // The user's click into a window behind another. A Wayland client cannot
  // activate a window, so it is made active for the widgets; the
  // compositor's focus stays where it was, and nothing comes from it to undo
  // that once AwaitActive has seen its last change.
  static void ClickInto(QWidget* window) {
    if (!OnWayland()) {
      window->activateWindow();
      ASSERT_TRUE(QTest::qWaitFor([window] { return IsActive(window); }));
      return;
    }
    MakeActive(window);
  }

  static void MakeActive(QWidget* window) {
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(window);
    QT_WARNING_POP
    ASSERT_TRUE(IsActive(window));
  }

  // The window whose widgets take the keys. (On Wayland isActiveWindow()
  // also answers true for the window that has the compositor's focus.)
  static bool IsActive(QWidget* window) { return QApplication::activeWindow() == window; }

  TNumericalGcdDialog* Dialog() const { return form->findChild<TNumericalGcdDialog*>(); }

  // Clicks the button and waits for the dialog's first result.
  TNumericalGcdDialog* OpenDialog() {
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    TNumericalGcdDialog* dialog = Dialog();
    EXPECT_NE(dialog, nullptr);
    if (!dialog)
      return nullptr;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    AwaitActive(dialog);
    EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->DegreeEdit->text().isEmpty(); }));
    return dialog;
  }

  // Back to the window, to edit its tables while the dialog stays open.
  void BackToWindow() { ClickInto(form.get()); }

  static void TypeTolerance(TNumericalGcdDialog* dialog, const QString& text) {
    QLineEdit* edit = dialog->ToleranceEdit;
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
    ASSERT_EQ(Focused(), edit);
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(text);
  }

  // The dialog has run the recomputation that the last change queued.
  static bool Recomputed(TNumericalGcdDialog* dialog) {
    auto* timer = dialog->findChild<QTimer*>("RecomputeTimer");
    return timer && QTest::qWaitFor([timer] { return !timer->isActive(); });
  }

  // The pause after the last key typed in the tolerance has come.
  static bool TypingPaused(TNumericalGcdDialog* dialog) {
    auto* timer = dialog->findChild<QTimer*>("SpeechPauseTimer");
    return timer && QTest::qWaitFor([timer] { return !timer->isActive(); });
  }

  static bool WaitForDegree(TNumericalGcdDialog* dialog, const QString& degree) {
    return QTest::qWaitFor([&] { return dialog->DegreeEdit->text() == degree; });
  }
};

TEST_F(Numerical, TheButtonAndItsAcceleratorOpenOneDialogThatEscapeCloses) {
  EXPECT_EQ(form->Button2->Caption(), "&Численный НОД…");
  ASSERT_EQ(Dialog(), nullptr);
  ASSERT_EQ(FocusedControl(), form->SpinDegree1);
  // Alt and the underlined letter, as a Russian keyboard sends it.
  QTest::sendKeyEvent(QTest::Click, Focused(), static_cast<Qt::Key>(QChar(u'Ч').unicode()),
                      QStringLiteral("ч"), Qt::AltModifier);
  // The button takes its shortcut as an animated click, released a moment later.
  ASSERT_TRUE(QTest::qWaitFor([this] { return Dialog() && Dialog()->isVisible(); }));
  TNumericalGcdDialog* dialog = Dialog();
  AwaitActive(dialog);
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(dialog->windowTitle(), "Численный НОД");
  EXPECT_EQ(dialog->objectName(), "NumericalGcdDialog");
  for (QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className();

  // Open, a second click raises the same dialog.
  BackToWindow();
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  EXPECT_EQ(form->findChildren<TNumericalGcdDialog*>().size(), 1);
  EXPECT_EQ(Dialog(), dialog);

  if (!IsActive(dialog))
    ClickInto(dialog);
  // Escape closes it from its table as from its fields.
  ClickCell(dialog->DivisorGrid, 1, 1);
  ASSERT_EQ(Focused(), dialog->DivisorGrid);
  HideSettled(dialog, [] { Key(Qt::Key_Escape); });
  EXPECT_FALSE(dialog->isVisible());
  // Closed, the button shows it again, by Space as by a click.
  AwaitActive(form.get());
  form->Button2->setFocus();
  Key(Qt::Key_Space);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(form->findChildren<TNumericalGcdDialog*>().size(), 1);
}

TEST_F(Numerical, TheNoteTellsWhenTheDivisorWithinTheToleranceHasTheHigherDegree) {
  struct Case {
    const char* what;
    std::vector<QString> p1, p2;
    int exact;         // SpinDegree3
    const char* note;  // nullptr: none
  };
  const Case cases[] = {
      {"round-off hides the common factor", kNear1, kNear2, 0,
       "Точный делитель — погрешность округления; с точностью 1e-10 — степень 1"},
      {"both find x + 1", {"1", "2", "1"}, {"1", "1"}, 1, nullptr},
      {"the numerical divisor overflows once monic", {"0"}, {"1e300", "1e-10"}, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    EnterPolynom(form->SpinDegree1, form->StringGrid1, c.p1);
    EnterPolynom(form->SpinDegree2, form->StringGrid2, c.p2);
    Calculate();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(form->SpinDegree3->Value(), c.exact);
    EXPECT_EQ(form->Label4->isVisible(), c.note != nullptr);
    if (!c.note)
      continue;
    EXPECT_EQ(form->Label4->toolTip(), c.note);
    EXPECT_EQ(form->Label4->accessibleName(), c.note);
    // Within the window, right of the button, and all of what it shows fits.
    const QRect note = form->Label4->geometry();
    EXPECT_GT(note.left(), form->Button2->geometry().right());
    EXPECT_LE(note.right(), form->width());
    const QRect needed =
        QFontMetrics(form->Label4->font())
            .boundingRect(form->Label4->contentsRect(), Qt::TextWordWrap, form->Label4->text());
    EXPECT_LE(needed.height(), form->Label4->contentsRect().height());
  }

  // A change to either table, or to a degree, hides it.
  for (auto change : std::vector<std::function<void()>>{
           [this] { TypeCell(form->StringGrid2, 1, "0.04"); },
           [this] { SetDegree(form->SpinDegree1, 3); },
       }) {
    Open();
    EnterPolynom(form->SpinDegree1, form->StringGrid1, kNear1);
    EnterPolynom(form->SpinDegree2, form->StringGrid2, kNear2);
    Calculate();
    ASSERT_TRUE(form->Label4->isVisible());
    change();
    EXPECT_FALSE(form->Label4->isVisible());
    EXPECT_EQ(form->SpinDegree3->Value(), 0);
  }
}

TEST_F(Numerical, TheDialogShowsTheDivisorItsBackwardErrorAndEuclidsSteps) {
  EnterPolynom(form->SpinDegree1, form->StringGrid1, kNear1);
  EnterPolynom(form->SpinDegree2, form->StringGrid2, kNear2);
  TNumericalGcdDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->ToleranceEdit->text(), "1e-10");
  EXPECT_EQ(dialog->DegreeEdit->text(), "1");
  TStringGrid* divisor = dialog->DivisorGrid;
  ASSERT_EQ(divisor->RowCount(), 3);
  EXPECT_EQ(Powers(divisor), (std::vector<String>{"0", "1"}));
  EXPECT_NEAR(Number(divisor->Cells(1, 1)), -0.1, 1e-15);
  EXPECT_EQ(String(divisor->Cells(1, 2)), "1");
  EXPECT_FALSE(divisor->Options() & TStringGrid::goEditing);

  const String sentence = dialog->BackwardErrorLabel->text();
  ASSERT_TRUE(sentence.startsWith("Обратная погрешность: ")) << sentence.toStdString();
  const double backward = Number(sentence.section(' ', 2, 2));
  EXPECT_GT(backward, 0.0);
  EXPECT_LT(backward, 1e-10);

  // Exact Euclid: the linear remainder 0.1 x - 0.01, then round-off where
  // zero belonged, then zero.
  TStringGrid* steps = dialog->StepsGrid;
  ASSERT_EQ(steps->RowCount(), 4);
  EXPECT_EQ(String(steps->Cells(1, 1)), "1");
  EXPECT_EQ(String(steps->Cells(1, 2)), "0");
  EXPECT_EQ(String(steps->Cells(1, 3)), "—");
  EXPECT_NEAR(Number(steps->Cells(2, 1)), 0.0962, 1e-4);
  EXPECT_LT(Number(steps->Cells(2, 2)), 1e-14);
  EXPECT_EQ(String(steps->Cells(2, 3)), "0");

  // The coefficient column copied, by Ctrl+C and by the context menu.
  const String column = String(divisor->Cells(1, 1)) + "\n1\n";
  ClickCell(divisor, 1, 1);
  QTest::mouseClick(divisor->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    divisor->visualRect(divisor->model()->index(1, 1)).center());
  QApplication::clipboard()->clear();
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), column);
  QApplication::clipboard()->clear();
  Key(Qt::Key_F10, Qt::ShiftModifier);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QAction* copy = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->isVisible() && !action->isSeparator()) {
      EXPECT_EQ(copy, nullptr) << "more than Copy in a read-only table";
      copy = action;
    }
  }
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->text(), "&Копировать");
  HideSettled(menu, [&] {
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(copy).center());
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::clipboard()->text() == column; }));
}

// The tolerance reads as the tables do ('.' or ',' whatever the locale); a
// text that is no number or lies outside 1e-16 to 0.1 is marked and keeps
// the last result, and the note after «Рассчитать» uses the last good one.
TEST_F(Numerical, AToleranceTypedRecomputesAndABadOneIsMarkedAndChangesNothing) {
  EnterPolynom(form->SpinDegree1, form->StringGrid1, kNear1);
  EnterPolynom(form->SpinDegree2, form->StringGrid2, kMoved2);
  TNumericalGcdDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->DegreeEdit->text(), "0");

  struct Typed {
    const char* text;
    bool marked;
    const char* degree;  // shown after it
  };
  const Typed typed[] = {
      {"1e-5", false, "1"}, {"1,5e-8", false, "0"}, {"2,5E-6", false, "1"},  {"abc", true, "1"},
      {"1e-3x", true, "1"}, {"1", true, "1"},       {"5e-17", true, "1"},    {"1e400", true, "1"},
      {"0,1", false, "2"},  {"1e-16", false, "0"},  {"0.00001", false, "1"},
  };
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.text);
    TypeTolerance(dialog, t.text);
    EXPECT_TRUE(WaitForDegree(dialog, t.degree)) << dialog->DegreeEdit->text().toStdString();
    EXPECT_EQ(dialog->ToleranceError->isVisible(), t.marked);
    // A screen reader hears of it once typing pauses.
    EXPECT_TRUE(TypingPaused(dialog));
    EXPECT_EQ(dialog->ToleranceEdit->accessibleDescription().isEmpty(), !t.marked);
    if (t.marked) {
      EXPECT_EQ(dialog->ToleranceEdit->accessibleDescription(), dialog->ToleranceError->text());
      // The last good result stays, coefficients included.
      EXPECT_EQ(dialog->DivisorGrid->RowCount(), 3);
    }
  }
  EXPECT_EQ(dialog->Tolerance(), 1e-5);
  EXPECT_TRUE(shown.empty());

  BackToWindow();
  Calculate();
  EXPECT_EQ(form->SpinDegree3->Value(), 0);
  ASSERT_TRUE(form->Label4->isVisible());
  EXPECT_TRUE(
      form->Label4->toolTip().endsWith(String("с точностью %1 — степень 1").arg(FloatToStr(1e-5))))
      << form->Label4->toolTip().toStdString();
}

// While open it follows the tables; an error of reading or of the
// computation is shown once, as the calculation shows its own, and the
// dialog keeps what it showed.
TEST_F(Numerical, TheDialogFollowsTheTablesAndKeepsItsResultOnAnError) {
  EnterPolynom(form->SpinDegree1, form->StringGrid1, kNear1);
  EnterPolynom(form->SpinDegree2, form->StringGrid2, kNear2);
  TNumericalGcdDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->DegreeEdit->text(), "1");

  BackToWindow();
  SetDegree(form->SpinDegree2, 1);
  EXPECT_TRUE(WaitForDegree(dialog, "0"));
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"-0.1", "1"});
  EXPECT_TRUE(WaitForDegree(dialog, "1"));
  const std::vector<String> coefficients = Coefficients(dialog->DivisorGrid);

  TypeCell(form->StringGrid1, 2, "-1e400");
  ASSERT_TRUE(QTest::qWaitFor([this] { return !shown.empty(); }));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].contains("«-1e400»")) << shown[0].toStdString();
  EXPECT_TRUE(shown[0].contains("Полином 1")) << shown[0].toStdString();
  EXPECT_TRUE(shown[0].contains("степени 1")) << shown[0].toStdString();
  // Another change with the same number in place says nothing new.
  TypeCell(form->StringGrid2, 1, "-0.2");
  EXPECT_TRUE(Recomputed(dialog));
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(dialog->DegreeEdit->text(), "1");
  EXPECT_EQ(Coefficients(dialog->DivisorGrid), coefficients);

  // A divisor that overflows once monic.
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"0"});
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"1e300", "1"});
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return Coefficients(dialog->DivisorGrid) == std::vector<String>{"1e+300", "1"};
  }));
  TypeCell(form->StringGrid2, 2, "1e-10");
  ASSERT_TRUE(QTest::qWaitFor([this] { return shown.size() == 2; }));
  EXPECT_TRUE(shown[1].startsWith("Численный НОД не вычислен: ")) << shown[1].toStdString();
  EXPECT_EQ(Coefficients(dialog->DivisorGrid), (std::vector<String>{"1e+300", "1"}));

  // Numbers again: the dialog follows.
  TypeCell(form->StringGrid2, 1, "2");
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return Coefficients(dialog->DivisorGrid) == std::vector<String>{"20000000000", "1"};
  }));
  EXPECT_EQ(shown.size(), 2u);
}

}  // namespace
