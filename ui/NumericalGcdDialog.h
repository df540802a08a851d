// The second answer of the window: the divisor that the two polynomials share
// within a relative tolerance, its backward error, and the steps of the exact
// Euclid that show where round-off took over.
#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QTimer>

#include "Calculation.h"
#include "Grids.h"
#include "SysUtils.h"
#include "ui_NumericalGcdDialog.h"

class QAction;

// Non-modal: the user edits the window's tables while it is open, and it
// shows what the calculation holds for them, following every change; its
// tolerance field sets the calculation's tolerance. It never interrupts the
// user with a box: a tolerance that does not read is marked beside the field
// with the tolerance the result is for, and a result that cannot be had for
// the tables as they stand is a line in the dialog, the previous one staying.
class TNumericalGcdDialog : public QDialog, public Ui::TNumericalGcdDialog {
  Q_OBJECT

 public:
  // Opens beside `parent`'s window, clear of `keepClear` (the input tables)
  // where the screen has room, and keeps its place and size from then on.
  TNumericalGcdDialog(QWidget* parent, TCalculation* calculation, QList<QWidget*> keepClear);

  // Shows the dialog, or brings it to the front when it is open.
  void ShowOnTop();

  void setVisible(bool visible) override;

  // The tolerance in effect, which the field sets.
  double Tolerance() const { return calculation_->Tolerance(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ToleranceEdited(const String& text);
  // Marks the tolerance field while its text is no tolerance, saying which
  // tolerance the result is for.
  void ShowToleranceProblem();
  void ShowResult();
  void ShowUnavailable();
  void ShowRoots();
  // The first time it is shown: beside the window.
  void Place();
  void ScrollContents();
  // Moves it back wholly onto its screen, if it is not.
  void KeepOnScreen();
  // Tells a screen reader the tolerance's error and the result that are new.
  // While the user types the tolerance it waits for a pause or Enter: each
  // key made a result of its own, and "0", on the way to "0.1", an error.
  // As the dialog opens it waits too, for the screen reader to have read
  // the dialog and its field: a new window's title cuts short what it says.
  void Speak();

  TCalculation* calculation_;
  QList<QPointer<QWidget>> keepClear_;
  bool placed_ = false;
  QAction* toleranceMark_ = nullptr;
  // What the field's text reads as; empty while it is a tolerance.
  String toleranceProblem_;
  // The tolerance the field last gave the calculation.
  double fieldTolerance_;
  // The line that marks the field, as a screen reader is to hear it.
  String problemText_;
  // Runs from each key typed in the tolerance until typing pauses, and as
  // the dialog opens.
  QTimer pause_;
  String toldProblem_;
  String unspoken_;  // the result shown and not yet told
  String spoken_;
};
