// The calculate command through the window: tables typed in, Button1
// clicked, the result panel read back.
#include <QClipboard>
#include <bit>
#include <cstdint>

#include "Polynom.h"
#include "SysUtils.h"
#include "WindowFixture.h"

namespace {

struct CalculateCase {
  const char* what;
  std::vector<QString> first, second;  // coefficient texts, ascending powers
  int degree;                          // shown in SpinDegree3
  std::vector<QString> result;         // StringGrid3's coefficient column
};

const CalculateCase kCases[] = {
    {"common factor x + 1", {"1", "2", "1"}, {"1", "1"}, 1, {"1", "1"}},
    {"not made monic", {"-1", "0", "1"}, {"-2", "2"}, 1, {"-2", "2"}},
    {"two constants: the divisor", {"3"}, {"5"}, 0, {"5"}},
    {"zero divisor: the other operand untrimmed",
     {"1", "2", "0", "0"},
     {"0"},
     3,
     {"1", "2", "0", "0"}},
    {"zero top of the dividend costs a trimming step", {"1", "2", "0"}, {"1", "1"}, 0, {"-1"}},
    {"equal lengths: the first is the dividend", {"2", "1"}, {"1", "1"}, 0, {"1"}},
    {"zero top of the divisor", {"1", "2", "1"}, {"1", "1", "0"}, 1, {"1", "1"}},
    {"letters and empty cells read as 0", {"x", "1", "1"}, {"", "1"}, 1, {"0", "1"}},
    {"comma and point", {"1,5", "0.5"}, {"3", "1"}, 1, {"3", "1"}},
    {"both zero", {"0"}, {"0"}, 0, {"0"}},
    {"degree 100 over a constant", std::vector<QString>(101, "1"), {"2,5"}, 0, {FloatToStr(2.5)}},
};

std::vector<double> Read(const TStringGrid* grid) {
  std::vector<double> values;
  for (int r = 1; r < grid->RowCount(); ++r)
    values.push_back(StrToFloatDef(grid->Cells(1, r), 0));
  return values;
}

std::vector<std::uint64_t> Bits(const std::vector<double>& values) {
  std::vector<std::uint64_t> bits;
  for (const double v : values)
    bits.push_back(std::bit_cast<std::uint64_t>(v));
  return bits;
}

}  // namespace

TEST_F(Window, CalculateShowsTheDivisorsDegreeAndCoefficients) {
  for (const CalculateCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Open();
    EnterPolynom(form->SpinDegree1, form->StringGrid1, c.first);
    EnterPolynom(form->SpinDegree2, form->StringGrid2, c.second);
    Calculate();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(form->SpinDegree3->Value(), c.degree);
    EXPECT_EQ(form->StringGrid3->RowCount(), c.degree + 2);
    EXPECT_EQ(Coefficients(form->StringGrid3), c.result);
    // Calculating changes neither input table.
    EXPECT_EQ(form->SpinDegree1->Value() + 2, form->StringGrid1->RowCount());
    EXPECT_EQ(Coefficients(form->StringGrid2).size(), c.second.size());
  }
}

TEST_F(Window, ASecondRunGivesTheSameDisplayAndANewResultReplacesTheOld) {
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"0,07", "0,8", "1"});
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"0,03", "0,4", "1"});
  Calculate();
  const std::vector<String> first = Coefficients(form->StringGrid3);
  const std::vector<String> powers = Powers(form->StringGrid3);
  Calculate();
  EXPECT_EQ(Coefficients(form->StringGrid3), first);
  EXPECT_EQ(Powers(form->StringGrid3), powers);

  // A result of the same degree overwrites every coefficient shown.
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"7"});
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"9"});
  Calculate();
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"4"});
  Calculate();
  EXPECT_EQ(Coefficients(form->StringGrid3), (std::vector<String>{"4"}));
  EXPECT_TRUE(shown.empty());
}

TEST_F(Window, AValueTypedAndNotConfirmedCounts) {
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"6"});
  TypeCell(form->StringGrid2, 1, "4", /*confirm=*/false);
  Calculate();
  EXPECT_EQ(Coefficients(form->StringGrid3), (std::vector<String>{"4"}));
  EXPECT_EQ(String(form->StringGrid2->Cells(1, 1)), "4");

  // Tab from a cell's editor keeps the value and moves on to the next control.
  TypeCell(form->StringGrid2, 1, "8", /*confirm=*/false);
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusedControl(), form->SpinDegree3);
  Key(Qt::Key_Tab);
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusedControl(), form->Button1);
  Key(Qt::Key_Space);
  EXPECT_EQ(Coefficients(form->StringGrid3), (std::vector<String>{"8"}));
}

// A number beyond the range of a double, or an overflow in the computation,
// ends the command with a message; the result panel keeps what it showed and
// the window goes on working.
TEST_F(Window, ErrorsAreShownAndLeaveTheResultAsItWas) {
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"1", "2", "1"});
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"1", "1"});
  Calculate();
  ASSERT_EQ(Coefficients(form->StringGrid3), (std::vector<String>{"1", "1"}));

  TypeCell(form->StringGrid2, 2, "-1e400");
  Calculate();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].contains("«-1e400»")) << shown[0].toStdString();
  EXPECT_TRUE(shown[0].contains("Полином 2")) << shown[0].toStdString();
  EXPECT_TRUE(shown[0].contains("степени 1")) << shown[0].toStdString();
  EXPECT_EQ(form->SpinDegree3->Value(), 1);
  EXPECT_EQ(Coefficients(form->StringGrid3), (std::vector<String>{"1", "1"}));

  // 1e300 / 1e-300 overflows at the first division step.
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"0", "0", "1e300"});
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"1", "1e-300"});
  Calculate();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[1].contains("переполнение")) << shown[1].toStdString();
  EXPECT_EQ(form->SpinDegree3->Value(), 1);
  EXPECT_EQ(Coefficients(form->StringGrid3), (std::vector<String>{"1", "1"}));

  // Numbers too small for a double are no error: they read as 0 or subnormal.
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"1e-400", "1"});
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"3"});
  Calculate();
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(Coefficients(form->StringGrid3), (std::vector<String>{"3"}));
}

TEST_F(Window, ResultCopiedAndPastedIntoTable1IsTheSamePolynomialBitForBit) {
  // The second divides x times itself exactly, so it is the divisor.
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"0", "0,1", "-0,7", "0,66666666666666663"});
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"0,1", "-0,7", "0,66666666666666663"});
  Polynom p1, p2;
  p1.GetCoeffs() = Read(form->StringGrid1);
  p2.GetCoeffs() = Read(form->StringGrid2);
  const std::vector<double> expected = Gcd(p1, p2).GetCoeffs();
  ASSERT_EQ(expected.size(), 3u);
  Calculate();

  TStringGrid* result = form->StringGrid3;
  ClickCell(result, 1, 1);
  QTest::mouseClick(result->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    result->visualRect(result->model()->index(result->RowCount() - 2, 1)).center());
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().count(u'\n'), static_cast<int>(expected.size()));

  SetDegree(form->SpinDegree1, 0);
  ClickCell(form->StringGrid1, 1, 1);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form->SpinDegree1->Value(), static_cast<int>(expected.size()) - 1);
  EXPECT_EQ(Bits(Read(form->StringGrid1)), Bits(expected));
}

TEST_F(Window, PastePastTheLastRowRaisesTheDegreeUpTo100) {
  TStringGrid* grid = form->StringGrid2;
  EnterPolynom(form->SpinDegree2, grid, {"9", "8"});
  ClickCell(grid, 1, 2);
  QApplication::clipboard()->setText("1\n2\tsecond field\n3\n");
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form->SpinDegree2->Value(), 3);
  EXPECT_EQ(Coefficients(grid), (std::vector<String>{"9", "1", "second field", "3"}));
  EXPECT_EQ(Powers(grid), (std::vector<String>{"0", "1", "2", "3"}));

  QString lines;
  for (int i = 0; i < 110; ++i)
    lines += QString::number(i) + '\n';
  QApplication::clipboard()->setText(lines);
  ClickCell(grid, 1, 1);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form->SpinDegree2->Value(), 100);
  EXPECT_EQ(String(grid->Cells(1, 1)), "0");
  EXPECT_EQ(String(grid->Cells(1, 101)), "100");
  EXPECT_EQ(String(grid->Cells(0, 101)), "100");
  EXPECT_EQ(grid->RowCount(), 102);
}

TEST_F(Window, PasteIntoTheResultTableChangesNothing) {
  QApplication::clipboard()->setText("1\n2\n3\n");
  ClickCell(form->StringGrid3, 1, 1);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form->SpinDegree3->Value(), 0);
  EXPECT_EQ(Coefficients(form->StringGrid3), (std::vector<String>{"0"}));
}
