#include "Main.h"

#include <algorithm>
#include <cfenv>
#include <limits>

#include "Accessibility.h"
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

// The result as a screen reader says it: the panel, the degree and the
// first coefficients from power 0 up as the table shows them, then how many
// there are when that is more.
String SpokenResult(const TGroupBox* panel, const TStringGrid* grid) {
  constexpr int kSpoken = 5;
  const int count = grid->RowCount() - 1;
  String coeffs;
  for (int r = 1; r <= count && r <= kSpoken; ++r)
    coeffs += (r > 1 ? "; " : "") + String(grid->Cells(1, r));
  String text = String("%1: степень %2, %3 %4")
                    .arg(panel->Caption(), IntToStr(count - 1),
                         count == 1 ? "коэффициент" : "коэффициенты", coeffs);
  if (count > kSpoken)
    text += String("…, всего коэффициентов: %1").arg(count);
  return text;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : TForm(parent) {
  setupUi(this);
  Loaded();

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

void TForm1::ReadPolynom(TStringGrid* grid, Polynom& p) {
  std::vector<double>& coeffs = p.GetCoeffs();
  coeffs.clear();
  for (int r = 1; r < grid->RowCount(); ++r) {
    const String text = grid->Cells(1, r);
    try {
      coeffs.push_back(StrToFloatDef(text, 0));
    } catch (const ERangeError& e) {
      const String panel = grid == StringGrid1 ? GroupBox1->Caption() : GroupBox2->Caption();
      throw ERangeError(e.Text(),
                        String("в панели «%1» при степени %2").arg(panel, IntToStr(r - 1)));
    }
  }
}

void TForm1::ShowPolynom(TStringGrid* grid, const Polynom& p) {
  const std::vector<double>& coeffs = p.GetCoeffs();
  for (std::size_t i = 0; i < coeffs.size(); ++i) {
    grid->Cells(1, static_cast<int>(i) + 1) = FloatToStr(coeffs[i]);
  }
}

void TForm1::Button1Click(TObject*) {
  ReadPolynom(StringGrid1, Poly1);
  ReadPolynom(StringGrid2, Poly2);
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
  // The focus stays on the button; a screen reader tells the result there.
  Accessibility::Announce(Button1, SpokenResult(GroupBox3, StringGrid3));
}

// A paste that runs past the last row raises the degree first, to at most
// the spin edit's maximum.
void TForm1::StringGrid1Grow(TObject*, int rows) {
  SpinDegree1->SetValue(std::min(rows - 2, SpinDegree1->MaxValue()));
}

void TForm1::StringGrid2Grow(TObject*, int rows) {
  SpinDegree2->SetValue(std::min(rows - 2, SpinDegree2->MaxValue()));
}
