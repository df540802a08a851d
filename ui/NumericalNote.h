// The note beside the calculate command's button when the exact divisor falls
// short of the one the polynomials share within the tolerance.
#pragma once

#include <QObject>

#include "Calculation.h"
#include "StdCtrls.h"
#include "SysUtils.h"

// Shows on `label` at most two lines, the second cut with an ellipsis when
// the text runs longer; the whole text is the label's tooltip and
// accessible name. It shows what `calculation` holds, and follows every
// change of it:
// - once an input table has changed after the calculate command, that the
//   result shown is for the previous tables (a screen reader hears it once);
// - otherwise, when the divisor within the tolerance in effect has the
//   higher degree than the exact one, both and the tolerance;
// - otherwise nothing, and the label is hidden.
class TNumericalNote : public QObject {
 public:
  TNumericalNote(TLabel* label, const TCalculation* calculation);

  // What a screen reader hears after the result: ". " and the note, or
  // nothing while it is hidden.
  String Spoken() const;

  static inline const String StaleText =
      "Результат — для прежних таблиц: они изменены после «Рассчитать»";

 private:
  void Update();
  void Show(const String& text);

  TLabel* label_;
  const TCalculation* calculation_;
  String text_;
};
