// What the window computes, kept in one place: the polynomials the answers
// are for, the tolerance in effect, the exact divisor of the calculate
// command, the numerical divisor with its backward error and Euclid's steps.
// The note beside the buttons and the dialog «Численный НОД» only show it.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "EuclidSteps.h"
#include "NumericalGcd.h"
#include "Polynom.h"
#include "Roots.h"
#include "SysUtils.h"

class TCalculation : public QObject {
  Q_OBJECT

 public:
  static constexpr double DefaultTolerance = 1e-10;
  static constexpr double MinTolerance = 1e-16;
  static constexpr double MaxTolerance = 1e-1;

  // Reads the two input tables as the calculate command does; throws what
  // the reading throws (ERangeError for a number too large).
  using TReader = std::function<void(Polynom& a, Polynom& b)>;

  TCalculation(QObject* parent, TReader read);

  // The calculate command's answer: `exact` is Gcd(a, b), and a and b become
  // the polynomials every answer is for.
  void SetExact(const Polynom& a, const Polynom& b, const Polynom& exact);

  // A tolerance that reads as one (see ReadTolerance); the numerical divisor
  // is computed again for it.
  void SetTolerance(double tolerance);
  double Tolerance() const { return tolerance_; }

  // Something in an input table changed: the exact divisor is from then on
  // for the previous tables, and while the calculation follows the tables it
  // reads them again once the event loop has run what is queued (a change of
  // degree rewrites a whole table, cell by cell).
  void TablesChanged();
  // While it follows the tables (the dialog is open), every change of them
  // is read at once and gives a new numerical divisor; a reading that fails
  // is said in Unavailable and never interrupts the user.
  void Follow(bool follow);

  // The polynomials the numerical divisor and the steps are for.
  const Polynom& First() const { return first_; }
  const Polynom& Second() const { return second_; }

  // The numerical divisor of First and Second within Tolerance; none before
  // the first one that could be computed. After a failure it is the last one
  // that could, and Unavailable says why it is not for the tables as they are.
  const std::optional<NumericalGcdResult>& Numerical() const { return numerical_; }
  const std::vector<EuclidStep>& Steps() const { return steps_; }
  // The numerical divisor's roots, clusters within the tolerance's reach
  // merged.
  const std::vector<Root>& CommonRoots() const { return roots_; }
  // The degrees of First / divisor and Second / divisor; -1 for an operand
  // that is zero, which every polynomial divides.
  int CofactorDegree(int operand) const { return cofactors_[operand]; }
  // Why the numerical divisor shown is not that of the tables as they stand
  // (a number too large to read, a divisor that overflows); empty when it is.
  const String& Unavailable() const { return unavailable_; }

  // The calculate command's last divisor, none before it first ran.
  const std::optional<Polynom>& Exact() const { return exact_; }
  // An input table changed after the exact divisor was computed.
  bool ExactIsStale() const { return stale_; }

  // A tolerance as typed: its value, or why it is not one (then NaN).
  struct TToleranceReading {
    double value;
    String problem;
  };
  static TToleranceReading ReadTolerance(const String& text);

  // The user's words for every error the calculation meets.
  static String Message(const NumericalGcdError& e);
  // The exact divisor not computed because its arithmetic raised `failures`
  // (FE_OVERFLOW, FE_INVALID, FE_DIVBYZERO).
  static String GcdFailureMessage(int failures);

 signals:
  // Any of the above changed.
  void Changed();

 private:
  void ReadTables();
  void Recompute();

  TReader read_;
  QTimer pending_;
  bool following_ = false;
  double tolerance_ = DefaultTolerance;
  Polynom first_;
  Polynom second_;
  // Kept between calls, so that a recomputation allocates nothing large.
  NumericalGcdWorkspace workspace_;
  std::optional<NumericalGcdResult> numerical_;
  std::vector<EuclidStep> steps_;
  std::vector<Root> roots_;
  int cofactors_[2] = {-1, -1};
  String unavailable_;
  std::optional<Polynom> exact_;
  bool stale_ = false;
};

// A number to about `digits` significant digits, written as FloatToStr writes
// it ("3,2e-17"); "переполнение" for an infinity, "не число" for a NaN.
String ShortFloat(double value, int digits = 2);
