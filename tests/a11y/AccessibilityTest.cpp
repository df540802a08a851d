// What the window tells a screen reader, read through Qt's accessibility
// interfaces and the events Qt sends them, without a screen reader.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Accessibility.h"
#include "Russian.h"
#include "WindowFixture.h"

namespace {

struct Event {
  QAccessible::Event type;
  QAccessible::Role role;
  String name;
  String rowHeader;
  String columnHeader;
  QAccessible::Id id;
};

std::vector<Event> heard;

void Listen(QAccessibleEvent* event) {
  if (event->type() != QAccessible::Focus && event->type() != QAccessible::ObjectShow)
    return;
  QAccessibleInterface* iface = event->accessibleInterface();
  if (!iface)
    return;
  Event h{event->type(),
          iface->role(),
          iface->text(QAccessible::Name),
          {},
          {},
          QAccessible::uniqueId(iface)};
  if (QAccessibleTableCellInterface* cell = iface->tableCellInterface()) {
    const auto rows = cell->rowHeaderCells();
    const auto cols = cell->columnHeaderCells();
    h.rowHeader = rows.isEmpty() ? String() : rows[0]->text(QAccessible::Name);
    h.columnHeader = cols.isEmpty() ? String() : cols[0]->text(QAccessible::Name);
  }
  heard.push_back(h);
}

class Accessible : public Window {
 protected:
  void SetUp() override {
    previous_ = QAccessible::installUpdateHandler(Listen);
    Window::SetUp();
    heard.clear();
  }
  void TearDown() override {
    Window::TearDown();
    QAccessible::installUpdateHandler(previous_);
    heard.clear();
  }

  static const Event* LastFocus() {
    for (auto it = heard.rbegin(); it != heard.rend(); ++it) {
      if (it->type == QAccessible::Focus)
        return &*it;
    }
    return nullptr;
  }

  QAccessible::UpdateHandler previous_ = nullptr;
};

QAccessibleInterface* Of(QObject* o) {
  return QAccessible::queryAccessibleInterface(o);
}

// What a screen reader hears: Qt sends its events only when one listens,
// which takes the accessibility bus (the a11y label runs these tests there).
class Heard : public Accessible {
 protected:
  void SetUp() override {
    // Qt finds the bus after it has started.
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000))
        << "no accessibility bus: run with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 in a D-Bus "
           "session (ctest -L a11y)";
    Accessible::SetUp();
  }
};

TEST_F(Accessible, TheWindowIsAWindowAndEveryFieldIsNamedByItsLabel) {
  EXPECT_EQ(Of(form.get())->role(), QAccessible::Window);
  for (TCSpinEdit* spin : {form->SpinDegree1, form->SpinDegree2, form->SpinDegree3}) {
    EXPECT_EQ(Of(spin)->text(QAccessible::Name), "Степень") << spin->objectName().toStdString();
    EXPECT_EQ(Of(spin)->role(), QAccessible::SpinBox);
  }
  EXPECT_EQ(Of(form->StringGrid1)->text(QAccessible::Name), "Коэффициенты: Полином 1");
  EXPECT_EQ(Of(form->StringGrid3)->text(QAccessible::Name),
            "Коэффициенты: Наибольший общий делитель");
}

// Cells that take no input say so; the user's cells say they are editable.
TEST_F(Accessible, OnlyWhatTheUserCanChangeIsEditable) {
  SetDegree(form->SpinDegree1, 1);
  EXPECT_FALSE(Of(form->SpinDegree1)->state().readOnly);
  EXPECT_TRUE(Of(form->SpinDegree3)->state().readOnly);
  EXPECT_TRUE(Of(form->StringGrid3)->state().readOnly);
  QAccessibleTableInterface* input = Of(form->StringGrid1)->tableInterface();
  QAccessibleTableInterface* result = Of(form->StringGrid3)->tableInterface();
  ASSERT_NE(input, nullptr);
  ASSERT_NE(result, nullptr);
  for (int row = 0; row < input->rowCount(); ++row) {
    EXPECT_TRUE(input->cellAt(row, 1)->state().editable);
    EXPECT_FALSE(input->cellAt(row, 1)->state().readOnly);
    EXPECT_TRUE(input->cellAt(row, 0)->state().readOnly);
  }
  EXPECT_TRUE(result->cellAt(0, 1)->state().readOnly);
  EXPECT_FALSE(result->cellAt(0, 1)->state().editable);
  // A screen reader does not speak the state of a spin box or a table: the
  // description says it.
  EXPECT_EQ(Of(form->SpinDegree3)->text(QAccessible::Description), "Только для чтения");
  EXPECT_EQ(Of(form->StringGrid3)->text(QAccessible::Description), "Только для чтения");
  EXPECT_EQ(Of(form->SpinDegree1)->text(QAccessible::Description), "");
  EXPECT_EQ(Of(form->StringGrid1)->text(QAccessible::Description), "");
}

// Every child of a table is found at its own index, rows and headers
// included, also after the rows change: a screen reader walks it by index.
TEST_F(Accessible, ATableFindsEachOfItsChildrenAndItsRowsAreThePowers) {
  for (int degree : {3, 1, 4}) {
    SetDegree(form->SpinDegree2, degree);
    QAccessibleInterface* table = Of(form->StringGrid2);
    ASSERT_EQ(table->tableInterface()->rowCount(), degree + 1);
    ASSERT_EQ(table->tableInterface()->columnCount(), 2);
    for (int i = 0; i < table->childCount(); ++i) {
      QAccessibleInterface* child = table->child(i);
      ASSERT_NE(child, nullptr) << i;
      EXPECT_EQ(table->indexOfChild(child), i);
      EXPECT_EQ(child->parent(), table);
    }
    for (int row = 0; row <= degree; ++row) {
      EXPECT_EQ(table->tableInterface()->rowDescription(row), "Степень " + QString::number(row));
    }
  }
  // The grid's viewport, scroll bars and hidden header are no cells.
  EXPECT_EQ(Of(form->StringGrid2)->indexOfChild(Of(form->StringGrid2->viewport())), -1);
}

// Entering a table, moving in it and confirming a value each name the cell
// with its row's power and its column's header.
TEST_F(Heard, TheFocusedCellIsToldWithItsHeaders) {
  SetDegree(form->SpinDegree1, 2);
  heard.clear();
  Key(Qt::Key_Tab);
  ASSERT_EQ(Focused(), form->StringGrid1);
  QCoreApplication::processEvents();
  const Event* focus = LastFocus();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->role, QAccessible::Cell);
  EXPECT_EQ(focus->name, "Коэфф. 0");
  EXPECT_EQ(focus->rowHeader, "Степень 0");
  EXPECT_EQ(focus->columnHeader, "Коэфф.");

  // Qt itself tells the cursor's moves, numbering the cells its own way,
  // which has to find the same cell.
  heard.clear();
  Key(Qt::Key_Down);
  focus = LastFocus();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->name, "Коэфф. 0");
  EXPECT_EQ(focus->rowHeader, "Степень 1");
  QAccessibleInterface* current = Of(form->StringGrid1)->focusChild();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->text(QAccessible::Name), "Коэфф. 0");
  EXPECT_EQ(current->tableCellInterface()->rowHeaderCells().value(0)->text(QAccessible::Name),
            "Степень 1");
  EXPECT_TRUE(current->state().focused);

  // Return tells the value it keeps, then the cell below, now current.
  heard.clear();
  Type("7");
  Key(Qt::Key_Return);
  QCoreApplication::processEvents();
  std::vector<String> said;
  for (const Event& h : heard) {
    if (h.type == QAccessible::ObjectShow && h.role == QAccessible::Notification)
      said.push_back(h.name);
    else if (h.type == QAccessible::Focus && h.role == QAccessible::Cell)
      said.push_back(h.rowHeader + ": " + h.name);
  }
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back(), "Степень 2: Коэфф. 0");
  EXPECT_EQ(std::count(said.begin(), said.end(), "Коэфф. 7"), 1);
  EXPECT_LT(std::find(said.begin(), said.end(), "Коэфф. 7") - said.begin(),
            std::find(said.begin(), said.end(), "Степень 2: Коэфф. 0") - said.begin());
  focus = LastFocus();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->name, "Коэфф. 0");
  EXPECT_EQ(focus->rowHeader, "Степень 2");
  EXPECT_EQ(String(form->StringGrid1->Cells(1, 2)), "7");
}

// A table that loses the row under its cursor while the keyboard focus is
// elsewhere tells a screen reader of no focus: the keys still go where the
// focus is. Both ways a row goes: a lower degree, and a result of a lower
// degree under the result table's cursor.
TEST_F(Heard, ATableWithoutTheFocusTellsNoFocus) {
  static std::vector<QString> warnings;
  warnings.clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        warnings.push_back(message);
      });

  SetDegree(form->SpinDegree1, 3);
  form->StringGrid1->setFocus();
  Key(Qt::Key_End, Qt::ControlModifier);
  ASSERT_EQ(form->StringGrid1->Row(), 4);
  form->SpinDegree1->setFocus();
  QCoreApplication::processEvents();
  heard.clear();
  Key(Qt::Key_Down);
  ASSERT_EQ(form->SpinDegree1->Value(), 2);
  QCoreApplication::processEvents();
  EXPECT_EQ(LastFocus(), nullptr) << LastFocus()->name.toStdString();

  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"1", "2", "1"});
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"2", "4", "2"});
  form->Button1->setFocus();
  Key(Qt::Key_Space);
  ASSERT_EQ(form->SpinDegree3->Value(), 2);
  form->StringGrid3->setCurrentCell(2, 1);
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"1", "1"});
  form->Button1->setFocus();
  QCoreApplication::processEvents();
  heard.clear();
  Key(Qt::Key_Space);
  ASSERT_EQ(form->SpinDegree3->Value(), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(LastFocus(), nullptr) << LastFocus()->name.toStdString();
  EXPECT_EQ(Focused(), form->Button1);

  qInstallMessageHandler(previous);
  for (const QString& warning : warnings)
    EXPECT_FALSE(warning.contains("Cannot create accessible")) << warning.toStdString();
}

// The result is told where the focus is, the button, which keeps it: the
// degree, a handful of coefficients, and their count when there are more.
TEST_F(Heard, CalculateTellsTheResultAndLeavesTheFocus) {
  struct Case {
    std::vector<QString> p1, p2;
    const char* told;
  };
  const Case cases[] = {
      {{"-1", "0", "1"},
       {"-1", "1"},
       "Наибольший общий делитель: степень 1, коэффициенты от степени 0: -1; 1"},
      {{"5"}, {"0", "1"}, "Наибольший общий делитель: степень 0, коэффициент 5"},
      {{"1", "2", "3", "4", "5", "6", "7"},
       {"2", "4", "6", "8", "10", "12", "14"},
       "Наибольший общий делитель: степень 6, коэффициенты от степени 0: 2; 4; 6; 8; 10…, "
       "всего коэффициентов: 7, старший — 14"},
      // Text that is no number reads as 0, and is counted, in both tables;
      // an empty cell is no warning's matter.
      {{"-1", "x", "1"},
       {"-1", "1", "", "y"},
       "Наибольший общий делитель: степень 1, коэффициенты от степени 0: -1; 1. 2 ячейки "
       "прочитаны как 0"},
      {{"-1", "x", "1"},
       {"-1", "1"},
       "Наибольший общий делитель: степень 1, коэффициенты от степени 0: -1; 1. 1 ячейка "
       "прочитана как 0"},
      {{"a", "b", "c", "d", "e", "1"},
       {"1"},
       "Наибольший общий делитель: степень 0, коэффициент 1. 5 ячеек прочитаны как 0"},
  };
  for (const Case& c : cases) {
    Open();
    EnterPolynom(form->SpinDegree1, form->StringGrid1, c.p1);
    EnterPolynom(form->SpinDegree2, form->StringGrid2, c.p2);
    form->Button1->setFocus();
    heard.clear();
    Key(Qt::Key_Space);
    ASSERT_TRUE(shown.empty()) << shown.front().toStdString();
    std::vector<String> notices;
    for (const Event& h : heard) {
      if (h.type == QAccessible::ObjectShow && h.role == QAccessible::Notification)
        notices.push_back(h.name);
    }
    EXPECT_EQ(notices, std::vector<String>{c.told});
    EXPECT_EQ(LastFocus(), nullptr);
    EXPECT_EQ(Focused(), form->Button1);
  }
}

TNumericalGcdDialog* OpenDialog(TForm1& form) {
  QTest::mouseClick(form.Button2, Qt::LeftButton);
  auto* dialog = form.findChild<TNumericalGcdDialog*>();
  EXPECT_NE(dialog, nullptr);
  if (dialog) {
    EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->DegreeEdit->text().isEmpty(); }));
  }
  return dialog;
}

std::vector<String> Notices() {
  std::vector<String> notices;
  for (const Event& h : heard) {
    if (h.type == QAccessible::ObjectShow && h.role == QAccessible::Notification)
      notices.push_back(h.name);
  }
  return notices;
}

// A save says where it went and, as «Рассчитать» does, how many texts that
// are no number went into the file as 0.
TEST_F(Heard, ASaveSaysHowManyCellsWithoutANumberWentAs0) {
  QTemporaryDir dir;
  Open();
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"-1", "x", "1"});
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"1", "", "y"});
  heard.clear();
  form->SaveFile(dir.filePath("pair.txt"));
  ASSERT_TRUE(shown.empty()) << shown.front().toStdString();
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_TRUE(Notices()[0].startsWith("Сохранено в файл ")) << Notices()[0].toStdString();
  EXPECT_TRUE(Notices()[0].endsWith("pair.txt». 2 ячейки без числа сохранены как 0"))
      << Notices()[0].toStdString();

  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"-1", "0", "1"});
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"1", "", "2"});
  heard.clear();
  form->SaveFile(dir.filePath("pair.txt"));
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_TRUE(Notices()[0].endsWith("pair.txt»")) << Notices()[0].toStdString();
}

// The dialog is a dialog by its title; each field is named by its label, each
// table by its name, and a tolerance that does not read says why.
TEST_F(Accessible, TheNumericalDivisorsDialogNamesItsFieldsAndTables) {
  // (x - 0.1)(x - 0.2) and (x - 0.1)(x - 0.3) as typed: the exact divisor is
  // a constant, the one within 1e-10 of degree 1.
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"0.02", "-0.3", "1"});
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"0.03", "-0.4", "1"});
  TNumericalGcdDialog* dialog = OpenDialog(*form);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Of(dialog)->role(), QAccessible::Dialog);
  EXPECT_EQ(Of(dialog)->text(QAccessible::Name), "Численный НОД");
  EXPECT_EQ(Of(dialog->ToleranceEdit)->text(QAccessible::Name), "Точность:");
  EXPECT_EQ(Of(dialog->ToleranceEdit)->text(QAccessible::Value), "1e-10");
  EXPECT_EQ(Of(dialog->DegreeEdit)->text(QAccessible::Name), "Степень:");
  EXPECT_TRUE(Of(dialog->DegreeEdit)->state().readOnly);
  EXPECT_EQ(Of(dialog->DivisorGrid)->text(QAccessible::Name), "Коэффициенты: Численный НОД");
  EXPECT_EQ(Of(dialog->DivisorGrid)->tableInterface()->rowDescription(1), "Степень 1");
  EXPECT_TRUE(Of(dialog->DivisorGrid)->state().readOnly);
  EXPECT_EQ(Of(dialog->StepsGrid)->text(QAccessible::Name), "Шаги точного алгоритма Евклида");
  EXPECT_EQ(Of(dialog->StepsGrid)->tableInterface()->rowDescription(0), "Шаг 1");
  EXPECT_TRUE(
      Of(dialog->BackwardErrorLabel)->text(QAccessible::Name).startsWith("Обратная погрешность: "));
  // Its description is its tooltip, what the tolerance means, until the text
  // does not read.
  EXPECT_EQ(Of(dialog->ToleranceEdit)->text(QAccessible::Description),
            dialog->ToleranceEdit->toolTip());
  // (Told once the dialog has been read as it opens.)
  dialog->ToleranceEdit->setText("abc");
  EXPECT_TRUE(QTest::qWaitFor([dialog] {
    return Of(dialog->ToleranceEdit)->text(QAccessible::Description) ==
           "Не число: показан результат для точности 1e-10";
  }));

  // The note beside the buttons is named by its whole text.
  HideSettled(dialog, [dialog] { dialog->close(); });
  form->activateWindow();
  Calculate();
  ASSERT_TRUE(form->Label4->isVisible());
  EXPECT_EQ(Of(form->Label4)->text(QAccessible::Name), form->Label4->toolTip());
}

// The note comes after the result in the one notification; the dialog tells
// its result as it opens and whenever it changes.
TEST_F(Heard, TheNoteAndTheDialogsResultAreTold) {
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"0.02", "-0.3", "1"});
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"0.03", "-0.4", "1"});
  form->Button1->setFocus();
  heard.clear();
  Key(Qt::Key_Space);
  ASSERT_EQ(Notices().size(), 1u);
  const String told = Notices()[0];
  EXPECT_TRUE(told.startsWith("Наибольший общий делитель: степень 0, коэффициент "))
      << told.toStdString();
  EXPECT_TRUE(
      told.endsWith(". Точный делитель — погрешность округления; с точностью 1e-10 — степень 1"))
      << told.toStdString();

  heard.clear();
  TNumericalGcdDialog* dialog = OpenDialog(*form);
  ASSERT_NE(dialog, nullptr);
  // Once the screen reader has had the time to read the dialog itself.
  ASSERT_TRUE(QTest::qWaitFor([] { return !Notices().empty(); }));
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_TRUE(Notices()[0].startsWith("Численный НОД: степень 1, коэффициенты "))
      << Notices()[0].toStdString();
  EXPECT_TRUE(Notices()[0].contains(". Обратная погрешность: ")) << Notices()[0].toStdString();
  // A tolerance as wide as both polynomials makes them one.
  heard.clear();
  dialog->ToleranceEdit->setText("0.1");
  ASSERT_TRUE(QTest::qWaitFor([] { return !Notices().empty(); }));
  EXPECT_TRUE(Notices()[0].startsWith("Численный НОД: степень 2, коэффициенты "))
      << Notices()[0].toStdString();
}

// The attribute runs of a text, read as Orca reads them: from offset 0,
// each from where the one before ended, and one character on from a run that
// does not move on. Orca speaks a field's line as far as the last run ends.
std::vector<std::pair<int, int>> Runs(QAccessibleTextInterface* text) {
  std::vector<std::pair<int, int>> runs;
  for (int offset = 0; offset < text->characterCount();) {
    int start = -1, end = -1;
    text->attributes(offset, &start, &end);
    runs.emplace_back(start, end);
    offset = std::max(end, offset + 1);
  }
  return runs;
}

// Runs that cover [0, count) one after the other, none of them empty.
testing::AssertionResult CoverTheText(const std::vector<std::pair<int, int>>& runs, int count) {
  int at = 0;
  for (auto [start, end] : runs) {
    if (start != at || end <= start)
      return testing::AssertionFailure() << "run " << start << "-" << end << " where " << at;
    at = end;
  }
  if (at != count)
    return testing::AssertionFailure() << "the runs end at " << at << " of " << count;
  return testing::AssertionSuccess();
}

// What the accessibility bus tells of the program's text fields and spin
// buttons (atspi_text.py), read while the event loop answers the bus.
QJsonArray TextsOnTheBus() {
  QProcess probe;
  probe.start("/usr/bin/python3",
              {POLYGCD_A11Y_SCRIPTS "/atspi_text.py",
               QAccessible::queryAccessibleInterface(qApp)->text(QAccessible::Name)});
  EXPECT_TRUE(QTest::qWaitFor([&probe] { return probe.state() == QProcess::NotRunning; }, 30000));
  EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(probe.readAllStandardOutput()).array();
}

// Every field reads whole: the attribute runs cover its text, and the line
// at the caret is all of it. Over the bus for the dialog's fields and the
// spin edits; a cell's editor, which a screen reader meets by its focus
// event and not among the table's children, through its interface, which
// the bus passes on as it is.
TEST_F(Heard, EveryTextFieldReadsWhole) {
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"0.02", "-0.3", "1"});
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"0.03", "-0.4", "1"});
  ClickCell(form->StringGrid1, 1, 2);
  Key(Qt::Key_F2);
  QWidget* editor = Focused();
  ASSERT_NE(editor, form->StringGrid1);
  QAccessibleTextInterface* typed = Of(editor)->textInterface();
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->text(0, typed->characterCount()), "-0.3");
  EXPECT_TRUE(CoverTheText(Runs(typed), 4));
  Key(Qt::Key_Escape);

  TNumericalGcdDialog* dialog = OpenDialog(*form);
  ASSERT_NE(dialog, nullptr);
  std::map<String, std::vector<String>> texts;
  for (const QJsonValue& v : TextsOnTheBus()) {
    const QJsonObject field = v.toObject();
    const String text = field["text"].toString();
    const String name = field["name"].toString();
    SCOPED_TRACE(name.toStdString() + ": " + text.toStdString());
    texts[name].push_back(text);
    std::vector<std::pair<int, int>> runs;
    for (const QJsonValue& run : field["runs"].toArray())
      runs.emplace_back(run[0].toInt(), run[1].toInt());
    EXPECT_TRUE(CoverTheText(runs, static_cast<int>(text.size())));
    for (const char* line : {"lineAtCaret", "lineAtEnd"})
      EXPECT_EQ(field[line][0].toString(), text) << line;
  }
  EXPECT_EQ(texts["Точность:"], std::vector<String>{"1e-10"});
  EXPECT_EQ(texts["Степень:"], std::vector<String>{"1"});
  EXPECT_EQ(texts["Степень"], (std::vector<String>{"2", "2", "0"}));
}

// While the user types the tolerance, a screen reader hears nothing of what
// each key shows; once typing pauses, the result if it is new, or the error.
// Enter tells at once, and the dialog stays open.
TEST_F(Heard, AToleranceTypedIsToldOnceTypingPauses) {
  // Degree 0 within 1e-10, 2 within 0.1.
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"0.02", "-0.3", "1"});
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"0.0300001", "-0.4", "1"});
  TNumericalGcdDialog* dialog = OpenDialog(*form);
  ASSERT_NE(dialog, nullptr);
  auto* pause = dialog->findChild<QTimer*>("SpeechPauseTimer");
  ASSERT_NE(pause, nullptr);
  auto paused = [pause] { return QTest::qWaitFor([pause] { return !pause->isActive(); }); };
  ASSERT_TRUE(paused());
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->isActiveWindow(); }));
  dialog->ToleranceEdit->setFocus();
  const String tip = dialog->ToleranceEdit->toolTip();
  auto described = [dialog] { return Of(dialog->ToleranceEdit)->text(QAccessible::Description); };

  heard.clear();
  Key(Qt::Key_A, Qt::ControlModifier);
  // "0" is out of range: marked at once, and not told.
  Type("0");
  EXPECT_TRUE(dialog->ToleranceError->isVisible());
  EXPECT_EQ(described(), tip);
  Type(".1");
  EXPECT_TRUE(QTest::qWaitFor([dialog] { return dialog->DegreeEdit->text() == "2"; }));
  EXPECT_EQ(Notices(), std::vector<String>{});
  ASSERT_TRUE(paused());
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_TRUE(Notices()[0].startsWith("Численный НОД: степень 2, коэффициенты "))
      << Notices()[0].toStdString();

  // An error, once, as the field's description too.
  heard.clear();
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("abc");
  EXPECT_EQ(Notices(), std::vector<String>{});
  ASSERT_TRUE(paused());
  EXPECT_EQ(Notices(), std::vector<String>{"Не число: показан результат для точности 0.1"});
  EXPECT_EQ(described(), "Не число: показан результат для точности 0.1");

  // A tolerance typed back to what was told tells nothing new.
  heard.clear();
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("0.1");
  ASSERT_TRUE(paused());
  EXPECT_EQ(Notices(), std::vector<String>{});
  EXPECT_EQ(described(), tip);

  heard.clear();
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("1e-10");
  Key(Qt::Key_Return);
  EXPECT_FALSE(pause->isActive());
  ASSERT_TRUE(QTest::qWaitFor([] { return !Notices().empty(); }));
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_TRUE(Notices()[0].startsWith("Численный НОД: степень 0, коэффициент 1."))
      << Notices()[0].toStdString();
  EXPECT_TRUE(dialog->isVisible());

  // Closed before the pause, the dialog tells nothing after it.
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("0.1");
  ASSERT_TRUE(pause->isActive());
  heard.clear();
  HideSettled(dialog, [] { Key(Qt::Key_Escape); });
  EXPECT_FALSE(pause->isActive());
  QCoreApplication::processEvents();
  EXPECT_EQ(Notices(), std::vector<String>{});
}

// The words that go with a count, as Russian has them.
TEST(Plural, TakesTheFormOfItsCount) {
  const std::pair<int, const char*> cases[] = {
      {1, "ячейка"},  {2, "ячейки"},   {4, "ячейки"},  {5, "ячеек"},   {11, "ячеек"},
      {12, "ячеек"},  {14, "ячеек"},   {21, "ячейка"}, {22, "ячейки"}, {25, "ячеек"},
      {100, "ячеек"}, {101, "ячейка"}, {111, "ячеек"}, {0, "ячеек"},
  };
  for (const auto& [n, form] : cases)
    EXPECT_EQ(Russian::Plural(n, "ячейка", "ячейки", "ячеек"), form) << n;
}

// A cell's warning, which its tooltip shows, is its description; a number
// read as typed has none.
TEST_F(Accessible, ACellsWarningIsItsDescription) {
  const std::pair<const char*, const char*> cases[] = {
      {"5", ""},
      {"abc", "Не число: при расчёте читается как 0"},
      {"", "Пусто: при расчёте читается как 0"},
      {"1e999", "Число слишком велико: при расчёте будет ошибка"},
      {"1e-999", "Число слишком мало: при расчёте читается как 0"},
  };
  std::vector<QString> texts;
  for (const auto& c : cases)
    texts.push_back(c.first);
  EnterPolynom(form->SpinDegree1, form->StringGrid1, texts);
  QAccessibleTableInterface* table = Of(form->StringGrid1)->tableInterface();
  for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
    EXPECT_EQ(table->cellAt(row, 1)->text(QAccessible::Description), cases[row].second)
        << cases[row].first;
    EXPECT_EQ(table->cellAt(row, 0)->text(QAccessible::Description), "");
  }
  // The result's cells are no one's input.
  EXPECT_EQ(Of(form->StringGrid3)->tableInterface()->cellAt(0, 1)->text(QAccessible::Description),
            "");
}

// Enter a while after typing: the screen reader, which has by then taken the
// editor for the focus, looks at it again as it speaks the next cell, so the
// editor outlives its closing for a while.
TEST_F(Heard, AClosedEditorOutlivesTheFocusEventsAfterIt) {
  SetDegree(form->SpinDegree1, 1);
  ClickCell(form->StringGrid1, 1, 1);
  Type("5");
  QPointer<QWidget> editor = Focused();
  ASSERT_NE(editor, form->StringGrid1);
  Key(Qt::Key_Return);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  ASSERT_FALSE(editor.isNull());
  EXPECT_FALSE(editor->isVisible());
  EXPECT_TRUE(Of(editor)->isValid());
  EXPECT_EQ(Focused(), form->StringGrid1);
  EXPECT_EQ(form->StringGrid1->Row(), 2);
}

// Every change of the data is told: what a change of degree reset, what
// Delete left, what a paste did, and what an undo or a redo brought back,
// with the cell the cursor is on.
TEST_F(Heard, EveryChangeOfTheCoefficientsIsTold) {
  TStringGrid* grid = form->StringGrid1;
  auto told = [](auto&& act) {
    heard.clear();
    act();
    QCoreApplication::processEvents();
    return Notices();
  };
  using Said = std::vector<String>;

  EXPECT_EQ(told([&] { SetDegree(form->SpinDegree1, 3); }),
            Said{"Степень 3; коэффициенты при степенях 1–3 — 0"});
  // The steps of the degree while it keeps the focus are one change.
  grid->setFocus();
  form->SpinDegree1->setFocus();
  EXPECT_EQ(told([] { Key(Qt::Key_Down); }), Said{"Степень 2; коэффициенты при степенях 1–2 — 0"});
  // A screen reader may read a notification only after the next has come:
  // each keeps its own text.
  const QAccessible::Id first = heard.back().id;
  EXPECT_EQ(told([] { Key(Qt::Key_Down); }), Said{"Степень 1; коэффициент при степени 1 — 0"});
  ASSERT_NE(QAccessible::accessibleInterface(first), nullptr);
  EXPECT_EQ(QAccessible::accessibleInterface(first)->text(QAccessible::Name),
            "Степень 2; коэффициенты при степенях 1–2 — 0");
  // The constant term keeps its value: nothing is reset.
  EXPECT_EQ(told([] { Key(Qt::Key_Down); }), Said{});
  // Undo in the degree field brings the degree back, and says so.
  EXPECT_EQ(told([] { Key(Qt::Key_Z, Qt::ControlModifier); }),
            Said{"Отменено: смена степени. Степень 3"});
  EXPECT_EQ(told([] { Key(Qt::Key_Y, Qt::ControlModifier); }),
            Said{"Повторено: смена степени. Степень 0"});
  SetDegree(form->SpinDegree1, 3);

  // A value kept by Enter is told with its warning.
  ClickCell(grid, 1, 2);
  EXPECT_EQ(told([] {
              Type("abc");
              Key(Qt::Key_Return);
            }),
            Said{"Коэфф. abc. Не число: при расчёте читается как 0"});
  // On the last row Enter keeps the value and stays: the value goes first in
  // what it tells, since a screen reader may take the cell for the one it
  // already had. Without an editor, only that it is the last row.
  ClickCell(grid, 1, 4);
  EXPECT_EQ(told([] {
              Type("5");
              Key(Qt::Key_Return);
            }),
            Said{"Коэфф. 5. Это старший коэффициент, степень 3: ниже строк нет"});
  EXPECT_EQ(told([] { Key(Qt::Key_Return); }),
            Said{"Это старший коэффициент, степень 3: ниже строк нет"});
  EXPECT_EQ(told([] { Key(Qt::Key_Z, Qt::ControlModifier); }),
            Said{"Отменено: ввод. Степень 3: Коэфф. 0"});
  ClickCell(grid, 1, 3);
  EXPECT_EQ(told([] { Key(Qt::Key_Z, Qt::ControlModifier); }),
            Said{"Отменено: ввод. Степень 2: Коэфф. 0"});
  EXPECT_EQ(told([] { Key(Qt::Key_Y, Qt::ControlModifier); }),
            Said{"Повторено: ввод. Степень 2: Коэфф. 0"});
  ClickCell(grid, 1, 2);
  EXPECT_EQ(told([] { Key(Qt::Key_Delete); }), Said{"Коэфф. 0"});
  EXPECT_EQ(
      told([] { Key(Qt::Key_Z, Qt::ControlModifier); }),
      Said{"Отменено: обнуление. Степень 1: Коэфф. abc. Не число: при расчёте читается как 0"});
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    grid->visualRect(grid->model()->index(3, 1)).center());
  EXPECT_EQ(told([] { Key(Qt::Key_Delete); }), Said{"Обнулено ячеек: 3"});
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"0", "0", "0", "0"}));

  // A paste past the last row raises the degree; one that runs out of rows
  // says so in its note.
  ClickCell(grid, 1, 3);
  QApplication::clipboard()->setText("1\n2\n3\n");
  EXPECT_EQ(told([] { Key(Qt::Key_V, Qt::ControlModifier); }),
            Said{"Вставлено строк: 3. Степень 4"});
  EXPECT_EQ(told([] { Key(Qt::Key_Z, Qt::ControlModifier); }),
            Said{"Отменено: вставка. Степень 2: Коэфф. 0"});
  EXPECT_EQ(form->SpinDegree1->Value(), 3);
  ClickCell(grid, 1, 1);
  QApplication::clipboard()->setText("1\n2\n");
  EXPECT_EQ(told([] { Key(Qt::Key_V, Qt::ControlModifier); }), Said{"Вставлено строк: 2"});
  QStringList lines;
  for (int i = 0; i < 105; ++i)
    lines << QString::number(i);
  QApplication::clipboard()->setText(lines.join('\n'));
  EXPECT_EQ(told([] { Key(Qt::Key_V, Qt::ControlModifier); }),
            Said{"Вставлено строк: 101 из 105; наибольшая степень — 100. Степень 100"});
}

// After the message of a number too large, the focus is on that number, in
// whichever table it is, and the screen reader hears it, then that the result
// is as it was.
TEST_F(Heard, AnErrorPutsTheFocusOnTheNumberItNames) {
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"-1", "0", "1"});
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"-1", "1"});
  Calculate();
  ASSERT_TRUE(shown.empty());
  const std::vector<String> result = Coefficients(form->StringGrid3);
  for (auto [grid, spin, row] : {std::tuple{form->StringGrid2, form->SpinDegree2, 2},
                                 std::tuple{form->StringGrid1, form->SpinDegree1, 1}}) {
    TypeCell(grid, row, "1e999");
    form->Button1->setFocus();
    heard.clear();
    shown.clear();
    Key(Qt::Key_Space);
    ASSERT_EQ(shown.size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(Focused(), grid);
    EXPECT_EQ(grid->Row(), row);
    const Event* focus = LastFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->rowHeader, "Степень " + QString::number(row - 1));
    EXPECT_EQ(focus->name, "Коэфф. 1e999");
    EXPECT_EQ(Notices(), std::vector<String>{"Прежний результат оставлен без изменений"});
    EXPECT_EQ(Coefficients(form->StringGrid3), result);
  }
}

// The table's menu is told as it opens, by whichever route; each item gives
// its keys, the keys reach the items that do not apply now, which say so,
// and Escape gives the keyboard back to the table.
// An error box that a key brings comes once the key is up as the screen
// reader has it (Qt's bridge hands each key to the reader and then delivers
// it again, no longer spontaneous): told of the release only once the box is
// up, Orca takes the box for the window it already had and says nothing of
// it but its button. A release the reader never gives back holds the box a
// moment only, and without a key down it comes at once.
TEST_F(Heard, AnErrorBoxComesOnceTheKeyThatBroughtItIsUp) {
  Application->ExceptionShown = nullptr;
  std::vector<std::string> order;
  std::function<void()> look = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      QTimer::singleShot(5, look);
      return;
    }
    order.push_back("box");
    HideSettled(box, [box] { box->buttons().value(0)->click(); });
  };
  const auto press = [this] {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &down);
  };
  const auto release = [this, &order] {
    order.push_back("release");
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &up);
  };

  press();
  QTimer::singleShot(0, look);
  QTimer::singleShot(50, release);
  Application->ShowException(Exception("Файл не открыт"));
  EXPECT_EQ(order, (std::vector<std::string>{"release", "box"}));

  order.clear();
  press();
  QTimer::singleShot(0, look);
  Application->ShowException(Exception("Файл не открыт"));
  EXPECT_EQ(order, std::vector<std::string>{"box"});
  release();

  order.clear();
  QTimer::singleShot(0, look);
  Application->ShowException(Exception("Файл не открыт"));
  EXPECT_EQ(order, std::vector<std::string>{"box"});
}

TEST_F(Heard, TheTablesMenuIsToldWithItsItemsAndTheirKeys) {
  TStringGrid* grid = form->StringGrid1;
  QApplication::clipboard()->setText(QString());
  SetDegree(form->SpinDegree1, 1);
  ClickCell(grid, 1, 2);
  auto close = [this](QMenu* menu) {
    HideSettled(menu, [menu] { QTest::keyClick(menu, Qt::Key_Escape); });
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() != form.get()) {
      form->activateWindow();
      ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }));
    }
  };
  const std::vector<std::function<void()>> routes = {
      [] { Key(Qt::Key_F10, Qt::ShiftModifier); },
      [] { Key(Qt::Key_Menu); },
      [grid] {
        const QPoint at = grid->visualRect(grid->currentIndex()).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &event);
      },
  };
  for (std::size_t route = 0; route < routes.size(); ++route) {
    heard.clear();
    routes[route]();
    QCoreApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << route;
    EXPECT_EQ(Notices(), std::vector<String>{"Контекстное меню"}) << route;
    if (route + 1 < routes.size()) {
      // Closed with no item heard, the menu leaves the cell told.
      heard.clear();
      close(menu);
      EXPECT_EQ(Focused(), grid) << route;
      EXPECT_EQ(Notices(), std::vector<String>{"Степень 1: Коэфф. 0"}) << route;
      continue;
    }
    std::vector<String> items;
    QAccessibleInterface* iface = Of(menu);
    for (int i = 0; i < iface->childCount(); ++i) {
      QAccessibleInterface* item = iface->child(i);
      if (item->role() != QAccessible::MenuItem || item->state().invisible)
        continue;
      QAccessibleActionInterface* action = item->actionInterface();
      ASSERT_NE(action, nullptr);
      const QStringList keys = action->keyBindingsForAction(action->pressAction());
      items.push_back(item->text(QAccessible::Name) + ' ' + keys.value(2) +
                      (item->state().disabled ? " -" : ""));
    }
    EXPECT_EQ(items, (std::vector<String>{
                         "Отменить Ctrl+Z", "Повторить Ctrl+Y -", "Копировать Ctrl+C",
                         "Вставить Ctrl+V -", "Очистить Del", "Копировать формулой Ctrl+Shift+C",
                         "Ввести формулой… Ctrl+Shift+V", "Открыть… Ctrl+O", "Сохранить… Ctrl+S"}));
    // Down goes through the items that do not apply, and the focus event
    // names each.
    for (const char* name : {"Отменить", "Повторить", "Копировать", "Вставить"}) {
      heard.clear();
      QTest::keyClick(menu, Qt::Key_Down);
      const Event* focus = LastFocus();
      ASSERT_NE(focus, nullptr) << name;
      EXPECT_EQ(focus->role, QAccessible::MenuItem);
      EXPECT_EQ(focus->name, name);
    }
    heard.clear();
    close(menu);
    EXPECT_EQ(Focused(), grid);
    EXPECT_EQ(Notices(), std::vector<String>{});
  }
}

// F2 tells the text it opens; Home and End in the editor tell where the
// cursor went, and only those keys alone.
TEST_F(Heard, TheEditorTellsItsTextAndWhereTheCursorIs) {
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"12", ""});
  auto told = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    heard.clear();
    Key(key, modifiers);
    QCoreApplication::processEvents();
    return Notices();
  };
  using Said = std::vector<String>;
  ClickCell(form->StringGrid1, 1, 1);
  EXPECT_EQ(told(Qt::Key_F2), Said{"Правка: 12"});
  EXPECT_EQ(told(Qt::Key_Home), Said{"Начало строки"});
  EXPECT_EQ(told(Qt::Key_End), Said{"Конец строки"});
  EXPECT_EQ(told(Qt::Key_Home, Qt::ShiftModifier), Said{});
  EXPECT_EQ(told(Qt::Key_Left), Said{});
  Key(Qt::Key_Escape);
  ClickCell(form->StringGrid1, 1, 2);
  EXPECT_EQ(told(Qt::Key_F2), Said{"Правка: пусто"});
  Key(Qt::Key_Escape);
  // Typing opens the editor too, with the key's text, which is heard as typed.
  EXPECT_EQ(told(Qt::Key_5), Said{});
}

// A table that takes no input says so as the focus comes in; the others do not.
TEST_F(Heard, TheResultTableSaysItIsReadOnlyAsItIsEntered) {
  for (auto [grid, told] : {std::pair{form->StringGrid3, std::vector<String>{"Только для чтения"}},
                            std::pair{form->StringGrid1, std::vector<String>{}}}) {
    form->Button1->setFocus();
    heard.clear();
    grid->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(Notices(), told) << grid->objectName().toStdString();
    ASSERT_NE(LastFocus(), nullptr);
    EXPECT_EQ(LastFocus()->role, QAccessible::Cell);
  }
}
}  // namespace
