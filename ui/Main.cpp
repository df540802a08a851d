#include "Main.h"

#include <cfenv>
#include <limits>

#include "Accessibility.h"
#include "Russian.h"
#include "SysUtils.h"

TForm1* Form1 = nullptr;

namespace {

// Row 0 of a coefficient table and its one coefficient row, power 0.
void StartTable(TStringGrid* grid) {
  grid->Cells(0, 0) = "Степень";
  grid->Cells(1, 0) = "Коэфф.";
  grid->Cells(0, 1) = "0";
  grid->Cells(1, 1) = "0";
}

// Sizes a coefficient table for degree d. The constant term keeps what the
// table held; every other coefficient starts again from "0".
void SizeTable(TStringGrid* grid, int d) {
  grid->SetRowCount(d + 2);
  for (int r = 2; r <= d + 1; ++r) {
    grid->Cells(0, r) = IntToStr(r - 1);
    grid->Cells(1, r) = "0";
  }
}

}  // namespace

TForm1::TForm1(QWidget* parent) : TForm(parent) {
  setupUi(this);
  Loaded();
  Table1 = new TCoefficientTable(GroupBox1, SpinDegree1, StringGrid1);
  Table2 = new TCoefficientTable(GroupBox2, SpinDegree2, StringGrid2);
  Table3 = new TCoefficientTable(GroupBox3, SpinDegree3, StringGrid3);
  Note = new TNumericalNote(Label4, {StringGrid1, StringGrid2});

  StartTable(StringGrid1);
  SpinDegree1Change(nullptr);
  StartTable(StringGrid2);
  SpinDegree2Change(nullptr);
  StartTable(StringGrid3);
  SpinDegree3Change(nullptr);
}

// Poly2, then Poly1, then the window with its controls.
TForm1::~TForm1() = default;

void TForm1::SpinDegree1Change(TObject*) {
  SizeTable(StringGrid1, SpinDegree1->Value());
}

void TForm1::SpinDegree2Change(TObject*) {
  SizeTable(StringGrid2, SpinDegree2->Value());
}

void TForm1::SpinDegree3Change(TObject*) {
  SizeTable(StringGrid3, SpinDegree3->Value());
}

void TForm1::ReadPolynom(const TCoefficientTable* table, TStringGrid* grid, Polynom& p) {
  std::vector<double>& coeffs = p.GetCoeffs();
  coeffs.clear();
  for (int r = 1; r < grid->RowCount(); ++r)
    coeffs.push_back(table->Coefficient(r - 1));
}

void TForm1::ShowPolynom(TStringGrid* grid, const Polynom& p) {
  const std::vector<double>& coeffs = p.GetCoeffs();
  for (std::size_t i = 0; i < coeffs.size(); ++i) {
    grid->Cells(1, static_cast<int>(i) + 1) = FloatToStr(coeffs[i]);
  }
}

void TForm1::Button1Click(TObject*) {
  try {
    ReadPolynom(Table1, StringGrid1, Poly1);
    ReadPolynom(Table2, StringGrid2, Poly2);
  } catch (const ERangeError& e) {
    // Once the message is read, the number it names is where the focus goes.
    Application->ShowException(e);
    TCoefficientTable* table = Table1->FirstTooLarge() >= 0 ? Table1 : Table2;
    if (const int power = table->FirstTooLarge(); power >= 0)
      table->FocusCoefficient(power, "Прежний результат оставлен без изменений");
    return;
  }
  // An infinity or NaN made from finite coefficients is an error, not a result.
  constexpr int kFailures = FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO;
  std::feclearexcept(kFailures);
  const Polynom result = Gcd(Poly1, Poly2);
  if (const int failures = std::fetestexcept(kFailures)) {
    const String what =
        failures & FE_OVERFLOW
            ? String(
                  "в расчёте возникло переполнение (промежуточное число превысило по модулю "
                  "%1)")
                  .arg(FloatToStr(std::numeric_limits<double>::max()))
        : failures & FE_INVALID ? String("в расчёте получилось неопределённое значение")
                                : String("в расчёте встретилось деление на ноль");
    throw Exception(String("Наибольший общий делитель не вычислен: %1. Прежний результат "
                           "оставлен без изменений.")
                        .arg(what));
  }
  SpinDegree3->SetValue(static_cast<int>(result.GetCoeffs().size()) - 1);
  ShowPolynom(StringGrid3, result);
  Note->Update(
      Poly1, Poly2, result,
      NumericalGcdDialog ? NumericalGcdDialog->Tolerance() : TNumericalGcdDialog::DefaultTolerance);
  // The focus stays on the button; a screen reader tells the result there,
  // and how many coefficients were read as 0 without being numbers.
  String spoken = Table3->Spoken();
  if (const int zeros = Table1->NotNumbers() + Table2->NotNumbers()) {
    spoken += String(". %1 %2 как 0")
                  .arg(IntToStr(zeros), Russian::Plural(zeros, "ячейка прочитана",
                                                        "ячейки прочитаны", "ячеек прочитаны"));
  }
  Accessibility::Announce(Button1, spoken + Note->Spoken());
}

// One dialog, which follows the tables while it is open.
void TForm1::Button2Click(TObject*) {
  if (!NumericalGcdDialog) {
    NumericalGcdDialog = new TNumericalGcdDialog(this,
                                                 [this](Polynom& a, Polynom& b) {
                                                   ReadPolynom(Table1, StringGrid1, a);
                                                   ReadPolynom(Table2, StringGrid2, b);
                                                 },
                                                 {StringGrid1, StringGrid2});
  }
  NumericalGcdDialog->ShowOnTop();
}

// A paste that runs past the last row raises the degree first.
void TForm1::StringGrid1Grow(TObject*, int rows) {
  Table1->Grow(rows);
}

void TForm1::StringGrid2Grow(TObject*, int rows) {
  Table2->Grow(rows);
}
