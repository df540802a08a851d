// The second answer of the window: the divisor that the two polynomials share
// within a relative tolerance (NumericalGcd), its backward error, and the
// steps of the exact Euclid that show where round-off took over.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <vector>

#include "EuclidSteps.h"
#include "Grids.h"
#include "NumericalGcd.h"
#include "Polynom.h"
#include "SysUtils.h"
#include "ui_NumericalGcdDialog.h"

class QAction;

// Non-modal: the user edits the window's tables while it is open, and it
// follows every change of them or of its tolerance. A reading error or an
// error of the computation is shown as the calculate command shows its own,
// once until it changes, and the previous result stays.
class TNumericalGcdDialog : public QDialog, public Ui::TNumericalGcdDialog {
  Q_OBJECT

 public:
  static constexpr double DefaultTolerance = 1e-10;
  static constexpr double MinTolerance = 1e-16;
  static constexpr double MaxTolerance = 1e-1;

  // Reads the two polynomials as the calculate command does; throws what the
  // reading throws.
  using TReader = std::function<void(Polynom& a, Polynom& b)>;

  // `inputs` are the tables `read` reads: any change to them recomputes.
  TNumericalGcdDialog(QWidget* parent, TReader read, std::initializer_list<TStringGrid*> inputs);

  // The tolerance last typed that is a number in range.
  double Tolerance() const { return tolerance_; }

  // Shows the dialog, or brings it to the front when it is open.
  void ShowOnTop();

  void setVisible(bool visible) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ToleranceEdited(const String& text);
  // Recomputes once the event loop has run what is queued: a degree change
  // rewrites a whole table, cell by cell.
  void Schedule();
  void Recompute();
  void ShowResult(const NumericalGcdResult& result, const std::vector<EuclidStep>& steps);
  // Tells a screen reader the tolerance's error and the result that are new.
  // While the user types the tolerance it waits for a pause or Enter: each
  // key made a result of its own, and "0", on the way to "0.1", an error.
  // As the dialog opens it waits too, for the screen reader to have read
  // the dialog and its field: a new window's title cuts short what it says.
  void Speak();

  TReader read_;
  double tolerance_ = DefaultTolerance;
  QTimer pending_;
  QAction* toleranceMark_ = nullptr;
  // The error last shown, so that each change of a table does not show it again.
  String reported_;
  // Runs from each key typed in the tolerance until typing pauses, and as
  // the dialog opens.
  QTimer pause_;
  String problem_;  // what is wrong with the tolerance shown
  String toldProblem_;
  String unspoken_;  // the result shown and not yet told
  String spoken_;
};

// A number to about `digits` significant digits, written as FloatToStr writes
// it ("3,2e-17"); "переполнение" for an infinity, "не число" for a NaN.
String ShortFloat(double value, int digits = 2);
