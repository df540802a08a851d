// The program's window: two polynomials, each with its degree and coefficient
// table, and the table of their greatest common divisor.
#pragma once

#include "CSpin.h"
#include "Forms.h"
#include "Grids.h"
#include "Polynom.h"
#include "StdCtrls.h"

// A coefficient table holds a polynomial: row 0 is the header, row r the
// power r - 1 (column 0) and its coefficient (column 1).
class TForm1 : public TForm {
  Q_OBJECT

 public:  // controls, created from Main.ui
  TGroupBox* GroupBox1 = nullptr;
  TLabel* Label1 = nullptr;
  TCSpinEdit* SpinDegree1 = nullptr;
  TStringGrid* StringGrid1 = nullptr;
  TGroupBox* GroupBox2 = nullptr;
  TLabel* Label2 = nullptr;
  TCSpinEdit* SpinDegree2 = nullptr;
  TStringGrid* StringGrid2 = nullptr;
  TGroupBox* GroupBox3 = nullptr;
  TLabel* Label3 = nullptr;
  TCSpinEdit* SpinDegree3 = nullptr;
  TStringGrid* StringGrid3 = nullptr;
  TButton* Button1 = nullptr;

  // Event handlers, bound by name in Main.ui.
  Q_INVOKABLE void SpinDegree1Change(TObject* Sender);
  Q_INVOKABLE void SpinDegree2Change(TObject* Sender);
  Q_INVOKABLE void SpinDegree3Change(TObject* Sender);
  Q_INVOKABLE void Button1Click(TObject* Sender);
  Q_INVOKABLE void StringGrid1Grow(TObject* Sender, int rows);
  Q_INVOKABLE void StringGrid2Grow(TObject* Sender, int rows);

 private:
  Polynom Poly1;
  Polynom Poly2;

  void ReadPolynom(TStringGrid* grid, Polynom& p);
  void ShowPolynom(TStringGrid* grid, const Polynom& p);

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;
};

extern TForm1* Form1;
