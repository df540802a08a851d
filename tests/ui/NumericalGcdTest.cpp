// The window's second answer: the button «Численный НОД…», the note beside it
// after a calculation, and the dialog with the divisor within a tolerance,
// driven by real clicks and keys.
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QFontMetrics>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "Formula.h"
#include "NumericalGcdDialog.h"
#include "NumericalNote.h"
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

  // The calculation has read the tables again after the last change.
  static bool Recomputed(TForm1* form) {
    auto* timer = form->findChild<QTimer*>("ReadTablesTimer");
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
  // The keys go on into the tolerance, also where the dialog's contents
  // scroll (at a scale of 2 on a small screen); Enter keeps it open.
  EXPECT_EQ(Focused(), dialog->ToleranceEdit);
  Key(Qt::Key_End);
  Key(Qt::Key_Backspace);
  Type("1");
  Key(Qt::Key_Return);
  EXPECT_EQ(dialog->ToleranceEdit->text(), "1e-11");
  EXPECT_TRUE(dialog->isVisible());
  // Tab goes round the fields in their order and back to the tolerance.
  const std::vector<QWidget*> order{dialog->ToleranceEdit,
                                    dialog->DegreeEdit,
                                    dialog->FormulaEdit,
                                    dialog->BackwardErrorLabel,
                                    dialog->CofactorsLabel,
                                    dialog->DivisorGrid,
                                    dialog->RootsGrid,
                                    dialog->StepsGrid,
                                    dialog->ButtonBox->button(QDialogButtonBox::Close)};
  std::ptrdiff_t last = 0;
  for (int tab = 0; tab < 20; ++tab) {
    Key(Qt::Key_Tab);
    if (Focused() == dialog->ToleranceEdit)
      break;
    const std::ptrdiff_t at = std::find(order.begin(), order.end(), Focused()) - order.begin();
    ASSERT_LT(at, std::ssize(order))
        << "Tab stops at " << (Focused() ? Focused()->metaObject()->className() : "none");
    EXPECT_GT(at, last) << order[static_cast<std::size_t>(at)]->objectName().toStdString();
    last = at;
  }
  EXPECT_EQ(Focused(), dialog->ToleranceEdit);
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

// With a Latin layout beside the Russian one, Qt reads Alt and a letter key
// as the Latin letter in both: Alt+Ч comes as Alt+X, Alt+С as Alt+C. The
// underlined letters work so too, in the window and in the dialog.
TEST_F(Numerical, TheUnderlinedLettersWorkByTheirKeysInTheLatinLayout) {
  const auto altKey = [](Qt::Key key, const char* text) {
    QTest::sendKeyEvent(QTest::Click, Focused(), key, QString::fromUtf8(text), Qt::AltModifier);
  };
  altKey(Qt::Key_X, "x");
  ASSERT_TRUE(QTest::qWaitFor([this] { return Dialog() && Dialog()->isVisible(); }));
  TNumericalGcdDialog* dialog = Dialog();
  AwaitActive(dialog);
  EXPECT_EQ(Focused(), dialog->ToleranceEdit);
  const struct {
    Qt::Key key;
    const char* text;
    QWidget* takes;
  } letters[] = {
      {Qt::Key_C, "c", dialog->DegreeEdit},  {Qt::Key_L, "l", dialog->FormulaEdit},
      {Qt::Key_R, "r", dialog->DivisorGrid}, {Qt::Key_J, "j", dialog->RootsGrid},
      {Qt::Key_I, "i", dialog->StepsGrid},   {Qt::Key_N, "n", dialog->ToleranceEdit},
  };
  for (const auto& letter : letters) {
    SCOPED_TRACE(letter.text);
    altKey(letter.key, letter.text);
    EXPECT_EQ(Focused(), letter.takes);
  }
  // Nothing typed: the tolerance is as it was. Nor by a letter that is the
  // window's, nor by one that nobody's is, in either layout.
  ASSERT_EQ(Focused(), dialog->ToleranceEdit);
  altKey(Qt::Key_X, "ч");
  altKey(static_cast<Qt::Key>(QChar(u'Ч').unicode()), "ч");
  altKey(Qt::Key_Q, "q");
  altKey(Qt::Key_5, "5");
  EXPECT_EQ(dialog->ToleranceEdit->text(), "1e-10");
  EXPECT_TRUE(dialog->isVisible());
  // Typing itself goes on.
  Key(Qt::Key_End);
  Type("5");
  EXPECT_EQ(dialog->ToleranceEdit->text(), "1e-105");

  // In the window: a degree and a cell being edited take no Alt and digit.
  BackToWindow();
  form->SpinDegree1->setFocus();
  ASSERT_EQ(FocusedControl(), form->SpinDegree1);
  altKey(Qt::Key_3, "3");
  EXPECT_EQ(form->SpinDegree1->Value(), 0);
  ClickCell(form->StringGrid1, 1, 1);
  Type("2");
  altKey(Qt::Key_7, "7");
  Key(Qt::Key_Return);
  EXPECT_EQ(Coefficients(form->StringGrid1), (std::vector<String>{"2"}));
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

  // A change to either table, or to a degree, says that the result is for
  // the previous tables, until «Рассчитать» runs again.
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
    EXPECT_TRUE(form->Label4->isVisible());
    EXPECT_EQ(form->Label4->toolTip(), TNumericalNote::StaleText);
    EXPECT_EQ(form->Label4->accessibleName(), TNumericalNote::StaleText);
    EXPECT_EQ(form->SpinDegree3->Value(), 0);
    Calculate();
    EXPECT_NE(form->Label4->toolTip(), TNumericalNote::StaleText);
  }
  // Before the first calculation there is no result to be stale.
  Open();
  TypeCell(form->StringGrid1, 1, "2");
  EXPECT_FALSE(form->Label4->isVisible());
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
  // The divisor as a formula, read-only, that reads back to its coefficients
  // and copies as it stands.
  QLineEdit* formula = dialog->FormulaEdit;
  EXPECT_TRUE(formula->isReadOnly());
  const FormulaReading read = ReadFormula(formula->text().toStdString(), 100);
  ASSERT_TRUE(read) << formula->text().toStdString();
  EXPECT_EQ(read.coefficients, (std::vector<double>{Number(divisor->Cells(1, 1)), 1.0}));
  QTest::mouseClick(formula, Qt::LeftButton, Qt::NoModifier, formula->rect().center());
  ASSERT_EQ(Focused(), formula);
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return QApplication::clipboard()->text() == formula->text(); }));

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
  EXPECT_EQ(copy->text(), TStringGrid::tr("&Copy"));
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
      // The last good result stays, coefficients included, and the line
      // names the tolerance it is for.
      EXPECT_EQ(dialog->DivisorGrid->RowCount(), 3);
      EXPECT_TRUE(dialog->ToleranceError->text().endsWith(
          String("показан результат для точности %1").arg(FloatToStr(dialog->Tolerance()))))
          << dialog->ToleranceError->text().toStdString();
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

// A tolerance typed digit by digit passes through prefixes that read
// («0.1» on the way to «0.15»): the result is for the last one that did,
// and the dialog and the note both say which, with the same degree. A new
// tolerance updates the note at once.
TEST_F(Numerical, TheDialogAndTheNoteNameTheSameToleranceAndDegree) {
  EnterPolynom(form->SpinDegree1, form->StringGrid1, kNear1);
  EnterPolynom(form->SpinDegree2, form->StringGrid2, kMoved2);
  Calculate();
  EXPECT_FALSE(form->Label4->isVisible());
  TNumericalGcdDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);

  struct Typed {
    const char* text;
    double inEffect;
    bool marked;
    const char* degree;
  };
  for (const Typed& t : {Typed{"0.15", 0.1, true, "2"}, Typed{"1e-20", 1e-2, true, "1"},
                         Typed{"1e-5", 1e-5, false, "1"}, Typed{"1e-10", 1e-10, false, "0"}}) {
    SCOPED_TRACE(t.text);
    TypeTolerance(dialog, t.text);
    EXPECT_EQ(dialog->Tolerance(), t.inEffect);
    EXPECT_TRUE(WaitForDegree(dialog, t.degree)) << dialog->DegreeEdit->text().toStdString();
    EXPECT_EQ(dialog->ToleranceError->isVisible(), t.marked);
    if (t.marked) {
      EXPECT_TRUE(dialog->ToleranceError->text().endsWith(
          String("для точности %1").arg(FloatToStr(t.inEffect))))
          << dialog->ToleranceError->text().toStdString();
    }
    // The note, already there, follows; a constant needs none.
    if (String(t.degree) == "0") {
      EXPECT_FALSE(form->Label4->isVisible());
    } else {
      ASSERT_TRUE(form->Label4->isVisible());
      EXPECT_TRUE(form->Label4->toolTip().endsWith(
          String("с точностью %1 — степень %2").arg(FloatToStr(t.inEffect), t.degree)))
          << form->Label4->toolTip().toStdString();
    }
  }
  EXPECT_TRUE(shown.empty());
}

// While open it follows the tables; a result it cannot have for the tables
// as they stand is a line in the dialog, never a box, and the dialog keeps
// what it showed.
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
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->UnavailableLabel->isVisible(); }));
  const String why = dialog->UnavailableLabel->text();
  EXPECT_TRUE(why.contains("«-1e400»")) << why.toStdString();
  EXPECT_TRUE(why.contains("Полином 1")) << why.toStdString();
  EXPECT_TRUE(why.contains("степени 1")) << why.toStdString();
  EXPECT_EQ(dialog->DivisorGrid->accessibleDescription(), why);
  TypeCell(form->StringGrid2, 1, "-0.2");
  EXPECT_TRUE(Recomputed(form.get()));
  EXPECT_EQ(dialog->UnavailableLabel->text(), why);
  EXPECT_EQ(dialog->DegreeEdit->text(), "1");
  EXPECT_EQ(Coefficients(dialog->DivisorGrid), coefficients);

  // A divisor that overflows once monic.
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"0"});
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"1e300", "1"});
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return Coefficients(dialog->DivisorGrid) == std::vector<String>{"1e+300", "1"};
  }));
  EXPECT_FALSE(dialog->UnavailableLabel->isVisible());
  TypeCell(form->StringGrid2, 2, "1e-10");
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return dialog->UnavailableLabel->text().startsWith("Численный НОД не вычислен: ");
  })) << dialog->UnavailableLabel->text().toStdString();
  EXPECT_EQ(Coefficients(dialog->DivisorGrid), (std::vector<String>{"1e+300", "1"}));

  // Numbers again: the dialog follows.
  TypeCell(form->StringGrid2, 1, "2");
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return Coefficients(dialog->DivisorGrid) == std::vector<String>{"20000000000", "1"};
  }));
  EXPECT_FALSE(dialog->UnavailableLabel->isVisible());
  EXPECT_TRUE(shown.empty());
}

// A number too large, typed with the dialog open, interrupts nothing: the
// keys after it go on into the table, as without the dialog.
TEST_F(Numerical, TypingOnPastANumberTooLargeWithTheDialogOpenKeepsEveryValue) {
  TNumericalGcdDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  BackToWindow();
  SetDegree(form->SpinDegree1, 3);
  ClickCell(form->StringGrid1, 1, 1);
  for (const char* value : {"1", "1e999", "3", "4"}) {
    Type(value);
    Key(Qt::Key_Return);
  }
  EXPECT_EQ(Coefficients(form->StringGrid1), (std::vector<String>{"1", "1e999", "3", "4"}));
  EXPECT_TRUE(Recomputed(form.get()));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->UnavailableLabel->text().contains("«1e999»"))
      << dialog->UnavailableLabel->text().toStdString();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(shown.empty());
}

// What the dialog lays out, in its own coordinates; where its contents
// scroll, what they lay out.
std::vector<std::pair<QWidget*, QRect>> Shown(QDialog* dialog) {
  std::vector<std::pair<QWidget*, QRect>> shown;
  QWidget* contents = dialog->findChild<QWidget*>("ScrolledContents");
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    if (w->isVisibleTo(dialog) && w->parentWidget() == (contents ? contents : dialog))
      shown.emplace_back(w, QRect(w->mapTo(dialog, QPoint(0, 0)), w->size()));
  }
  return shown;
}

QRect Global(QWidget* w) {
  return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// Beside the window, clear of the input tables where the screen has room,
// wholly on the screen; its place and size kept while the program runs; its
// tables growing with it; nothing in it overlapping, with the tolerance's
// error line or without, and nothing moving as that line comes and goes.
TEST_F(Numerical, TheDialogOpensBesideTheWindowAndKeepsItsLayout) {
  TNumericalGcdDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->font(), form->font());
  const QRect screen = form->screen()->availableGeometry();
  const QRect frame = dialog->frameGeometry();
  // A screen too small for what it shows (Qt's offscreen screen at scale 2
  // holds 400 x 300 pixels, a 1024 x 768 one at scale 2 512 x 384): its
  // contents scroll, and the dialog is still wholly on the screen.
  auto* contents = dialog->findChild<QWidget*>("ScrolledContents");
  if (contents) {
    const QSize least = contents->minimumSizeHint() + QSize(20, 40);
    EXPECT_FALSE(least.width() <= screen.width() && least.height() <= screen.height())
        << "scrolls on a screen that holds it all";
  }
  if (!OnWayland()) {
    EXPECT_TRUE(screen.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " on "
        << screen.width() << "x" << screen.height();
    const QRect inputs = Global(form->GroupBox1) | Global(form->GroupBox2);
    // Scrolling, it takes what the screen has, input tables or not.
    if (!contents && screen.right() - inputs.right() >= dialog->minimumSizeHint().width() + 10 &&
        screen.height() >= dialog->minimumSizeHint().height() + 40) {
      EXPECT_FALSE(frame.intersects(inputs)) << frame.x() << "," << frame.y();
    }
  }

  for (const char* tolerance : {"1e-10", "abc"}) {
    SCOPED_TRACE(tolerance);
    dialog->layout()->activate();
    const auto before = Shown(dialog);
    TypeTolerance(dialog, tolerance);
    dialog->layout()->activate();
    const auto after = Shown(dialog);
    for (std::size_t i = 0; i < after.size(); ++i) {
      for (std::size_t j = i + 1; j < after.size(); ++j) {
        EXPECT_FALSE(after[i].second.intersects(after[j].second))
            << after[i].first->objectName().toStdString() << " over "
            << after[j].first->objectName().toStdString();
      }
    }
    for (const auto& [w, at] : before) {
      for (const auto& [v, now] : after) {
        if (w == v) {
          EXPECT_EQ(at, now) << w->objectName().toStdString() << " moved";
        }
      }
    }
  }

  // Larger, its tables take the room (once all it shows is in view).
  if (contents)
    dialog->resize(dialog->size().expandedTo(contents->size() + QSize(40, 40)));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !contents || contents->size() == contents->parentWidget()->size(); }));
  const QSize grid = dialog->DivisorGrid->size();
  const QSize steps = dialog->StepsGrid->size();
  dialog->resize(dialog->size() + QSize(120, 160));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->DivisorGrid->width() > grid.width(); }));
  EXPECT_GT(dialog->DivisorGrid->height(), grid.height());
  EXPECT_GT(dialog->StepsGrid->height(), steps.height());

  // Closed and opened again, where it was.
  const QRect placed = dialog->geometry();
  HideSettled(dialog, [] { Key(Qt::Key_Escape); });
  AwaitActive(form.get());
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  EXPECT_EQ(dialog->size(), placed.size());
  if (!OnWayland()) {
    EXPECT_EQ(dialog->geometry().topLeft(), placed.topLeft());
  }

  // The degree is for reading: it looks and reports so.
  EXPECT_EQ(dialog->DegreeEdit->palette().color(QPalette::Base),
            dialog->DegreeEdit->palette().color(QPalette::Window));
  QAccessibleInterface* degree = QAccessible::queryAccessibleInterface(dialog->DegreeEdit);
  ASSERT_NE(degree, nullptr);
  EXPECT_TRUE(degree->state().readOnly);
  EXPECT_FALSE(degree->state().editable);
}

// The roots the divisor has, and the degrees left to each polynomial.
TEST_F(Numerical, TheDialogListsTheCommonRootsAndTheCofactorsDegrees) {
  struct Case {
    const char* what;
    std::vector<QString> p1, p2;
    std::vector<std::vector<String>> roots;  // root, multiplicity
    const char* cofactors;
  };
  const Case cases[] = {
      {"one real root", kNear1, kNear2, {{"0.1", "1"}}, "1 и 1"},
      {"a conjugate pair",
       {"0.13", "-0.6", "1"},
       {"0", "0.13", "-0.6", "1"},
       {{"0.3 ± 0.2i", "1"}},
       "0 и 1"},
      {"a double root", {"1", "-2", "1"}, {"-1", "3", "-3", "1"}, {{"1", "2"}}, "0 и 1"},
      {"none", {"1", "1"}, {"2", "1"}, {}, "1 и 1"},
      {"a zero polynomial", {"0"}, {"-1", "1"}, {{"1", "1"}}, "— (многочлен равен нулю) и 0"},
  };
  TNumericalGcdDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  BackToWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnterPolynom(form->SpinDegree1, form->StringGrid1, c.p1);
    EnterPolynom(form->SpinDegree2, form->StringGrid2, c.p2);
    EXPECT_TRUE(Recomputed(form.get()));
    std::vector<std::vector<String>> roots;
    for (int r = 1; r < dialog->RootsGrid->RowCount(); ++r) {
      if (String(dialog->RootsGrid->Cells(1, r)) != "—")
        roots.push_back({dialog->RootsGrid->Cells(1, r), dialog->RootsGrid->Cells(2, r)});
    }
    for (auto& root : roots)
      root[0].replace(',', '.');
    EXPECT_EQ(roots, c.roots);
    EXPECT_TRUE(dialog->CofactorsLabel->text().endsWith(c.cofactors))
        << dialog->CofactorsLabel->text().toStdString();
  }
}

}  // namespace
