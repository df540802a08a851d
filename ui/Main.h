// The program's window: two polynomials, each with its degree and coefficient
// table, and the table of their greatest common divisor.
#pragma once

#include "CSpin.h"
#include "Calculation.h"
#include "CoefficientModel.h"
#include "Forms.h"
#include "Grids.h"
#include "NumericalGcdDialog.h"
#include "NumericalNote.h"
#include "Polynom.h"
#include "StdCtrls.h"
#include "ui_Main.h"

// Each panel holds a polynomial in a coefficient table, whose model
// (TCoefficientModel) keeps its texts and rules.
// The controls (GroupBox1, SpinDegree1, StringGrid1, ..., Button1) are
// declared once, by the form description, and come with the generated
// Ui::TForm1.
class TForm1 : public TForm, public Ui::TForm1 {
  Q_OBJECT

 public:
  // Event handlers, bound by name in Main.ui.
  Q_INVOKABLE void SpinDegree1Change(TObject* Sender);
  Q_INVOKABLE void SpinDegree2Change(TObject* Sender);
  Q_INVOKABLE void SpinDegree3Change(TObject* Sender);
  Q_INVOKABLE void Button1Click(TObject* Sender);
  Q_INVOKABLE void Button2Click(TObject* Sender);
  Q_INVOKABLE void StringGrid1Grow(TObject* Sender, int rows);
  Q_INVOKABLE void StringGrid2Grow(TObject* Sender, int rows);

 public:
  // Both polynomials and the tolerance from the program's file, each panel
  // one step to undo; a file that does not read leaves everything as it
  // was and says why in a box.
  void OpenFile(const String& path);
  // Both polynomials, as the calculation reads them, and the tolerance into
  // the program's file; a failure says so in a box and leaves the file as
  // it was.
  void SaveFile(const String& path);

 protected:
  // A file dropped on the window opens.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Ctrl+O and Ctrl+S anywhere in the window, through the file dialog, and
  // in the input tables' menus.
  void AddFileCommands();
  // The folder the file dialogs start in: the last file's.
  String lastFile_;

  Polynom Poly1;
  Polynom Poly2;
  // The models of the three panels' tables, owned by their grids.
  TCoefficientModel* Table1 = nullptr;
  TCoefficientModel* Table2 = nullptr;
  TCoefficientModel* Table3 = nullptr;
  // What the window computes, beside the result table: the numerical
  // divisor for the note beside the buttons and for the dialog, made when
  // first asked for.
  TCalculation* Calculation = nullptr;
  TNumericalNote* Note = nullptr;
  TNumericalGcdDialog* NumericalGcdDialog = nullptr;

  void ReadPolynom(const TCoefficientModel* table, TStringGrid* grid, Polynom& p);
  void ShowPolynom(TStringGrid* grid, const Polynom& p);

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;
};

extern TForm1* Form1;
