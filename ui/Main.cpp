#include "Main.h"

#include <cfenv>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "Accessibility.h"
#include "ActionKeys.h"
#include "Files.h"
#include "Mnemonics.h"
#include "Russian.h"
#include "SysUtils.h"
#include "TextFile.h"

TForm1* Form1 = nullptr;

namespace {

// ". 2 ячейки <done> как 0" for `count` texts that are no number, with the
// words for one, a few and many; nothing for none.
String AsZeros(int count, const char* one, const char* few, const char* many) {
  if (count == 0)
    return String();
  return String(". %1 %2 как 0").arg(IntToStr(count), Russian::Plural(count, one, few, many));
}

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
  AddLatinMnemonics(this);
  Table1 = new TCoefficientModel(GroupBox1, SpinDegree1, StringGrid1);
  Table2 = new TCoefficientModel(GroupBox2, SpinDegree2, StringGrid2);
  Table3 = new TCoefficientModel(GroupBox3, SpinDegree3, StringGrid3);
  Calculation = new TCalculation(this, [this](Polynom& a, Polynom& b) {
    ReadPolynom(Table1, StringGrid1, a);
    ReadPolynom(Table2, StringGrid2, b);
  });
  Note = new TNumericalNote(Label4, Calculation);

  StartTable(StringGrid1);
  SpinDegree1Change(nullptr);
  StartTable(StringGrid2);
  SpinDegree2Change(nullptr);
  StartTable(StringGrid3);
  SpinDegree3Change(nullptr);
  for (TStringGrid* input : {StringGrid1, StringGrid2})
    connect(input, &TStringGrid::CellsChanged, Calculation, &TCalculation::TablesChanged);
  AddFileCommands();
  setAcceptDrops(true);
}

void TForm1::AddFileCommands() {
  const String filter = "Многочлены polygcd (*.txt);;Все файлы (*)";
  QAction* open = AddCommand(this, "&Открыть…", {QKeySequence::Open}, [this, filter] {
    const String path = QFileDialog::getOpenFileName(this, "Открыть", lastFile_, filter);
    // Without a window manager nobody gives the window the keyboard back.
    activateWindow();
    if (!path.isEmpty())
      OpenFile(path);
  });
  QAction* save = AddCommand(this, "Со&хранить…", {QKeySequence::Save}, [this, filter] {
    const String path = QFileDialog::getSaveFileName(
        this, "Сохранить", lastFile_.isEmpty() ? String("многочлены.txt") : lastFile_, filter);
    activateWindow();
    if (!path.isEmpty())
      SaveFile(path);
  });
  for (TStringGrid* input : {StringGrid1, StringGrid2}) {
    input->AddOwnCommand(open);
    input->AddOwnCommand(save);
  }
}

void TForm1::OpenFile(const String& path) {
  String error;
  const std::optional<GcdFileContent> content = OpenGcdFile(path, error);
  if (!content) {
    Application->ShowException(Exception(error));
    return;
  }
  lastFile_ = path;
  Table1->SetPolynomial(content->polynom1, "открытие файла");
  Table2->SetPolynomial(content->polynom2, "открытие файла");
  Calculation->SetTolerance(content->tolerance);
  Accessibility::Announce(QApplication::focusWidget() ? QApplication::focusWidget() : Button1,
                          String("Открыт файл %1: степени %2 и %3")
                              .arg(QuotedFileName(path), IntToStr(SpinDegree1->Value()),
                                   IntToStr(SpinDegree2->Value())));
}

void TForm1::SaveFile(const String& path) {
  GcdFileContent content;
  Polynom a, b;
  try {
    ReadPolynom(Table1, StringGrid1, a);
    ReadPolynom(Table2, StringGrid2, b);
  } catch (const ERangeError& e) {
    Application->ShowException(
        Exception(String("Файл %1 не сохранён. %2").arg(QuotedFileName(path), e.Message())));
    return;
  }
  content.polynom1 = a.GetCoeffs();
  content.polynom2 = b.GetCoeffs();
  content.tolerance = Calculation->Tolerance();
  String error;
  if (!SaveGcdFile(path, content, error)) {
    Application->ShowException(Exception(error));
    return;
  }
  lastFile_ = path;
  // A text that is no number is saved as the 0 that the calculation reads it
  // as; the cell is marked, and the screen reader hears it here too.
  Accessibility::Announce(
      QApplication::focusWidget() ? QApplication::focusWidget() : Button1,
      String("Сохранено в файл %1").arg(QuotedFileName(path)) +
          AsZeros(Table1->NotNumbers() + Table2->NotNumbers(), "ячейка без числа сохранена",
                  "ячейки без числа сохранены", "ячеек без числа сохранены"));
}

namespace {

// The one local file a drag brings, or nothing.
String DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls()[0].isLocalFile())
    return String();
  return data->urls()[0].toLocalFile();
}

}  // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFile(event->mimeData()).isEmpty())
    event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const String path = DroppedFile(event->mimeData());
  if (path.isEmpty())
    return;
  event->acceptProposedAction();
  // After the drop, which the other program waits for.
  QMetaObject::invokeMethod(
      this, [this, path] { OpenFile(path); }, Qt::QueuedConnection);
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

void TForm1::ReadPolynom(const TCoefficientModel* table, TStringGrid* grid, Polynom& p) {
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
    TCoefficientModel* table = Table1->FirstTooLarge() >= 0 ? Table1 : Table2;
    if (const int power = table->FirstTooLarge(); power >= 0)
      table->FocusCoefficient(power, "Прежний результат оставлен без изменений");
    return;
  }
  // An infinity or NaN made from finite coefficients is an error, not a result.
  constexpr int kFailures = FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO;
  std::feclearexcept(kFailures);
  const Polynom result = Gcd(Poly1, Poly2);
  if (const int failures = std::fetestexcept(kFailures))
    throw Exception(TCalculation::GcdFailureMessage(failures));
  SpinDegree3->SetValue(static_cast<int>(result.GetCoeffs().size()) - 1);
  ShowPolynom(StringGrid3, result);
  Calculation->SetExact(Poly1, Poly2, result);
  // The focus stays on the button; a screen reader tells the result there,
  // and how many coefficients were read as 0 without being numbers.
  Accessibility::Announce(
      Button1, Table3->Spoken() +
                   AsZeros(Table1->NotNumbers() + Table2->NotNumbers(), "ячейка прочитана",
                           "ячейки прочитаны", "ячеек прочитаны") +
                   Note->Spoken());
}

// One dialog, which follows the tables while it is open.
void TForm1::Button2Click(TObject*) {
  if (!NumericalGcdDialog) {
    NumericalGcdDialog = new TNumericalGcdDialog(this, Calculation, {GroupBox1, GroupBox2});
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
