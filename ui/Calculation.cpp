#include "Calculation.h"

#include <cfenv>
#include <cmath>
#include <limits>
#include <utility>

namespace {

String Largest() {
  return FloatToStr(std::numeric_limits<double>::max());
}

}  // namespace

TCalculation::TCalculation(QObject* parent, TReader read)
    : QObject(parent), read_(std::move(read)), pending_(this) {
  pending_.setObjectName("ReadTablesTimer");
  pending_.setSingleShot(true);
  pending_.setInterval(0);
  connect(&pending_, &QTimer::timeout, this, &TCalculation::ReadTables);
}

void TCalculation::SetExact(const Polynom& a, const Polynom& b, const Polynom& exact) {
  exact_ = exact;
  stale_ = false;
  first_ = a;
  second_ = b;
  unavailable_.clear();
  Recompute();
}

void TCalculation::SetTolerance(double tolerance) {
  if (tolerance == tolerance_)
    return;
  tolerance_ = tolerance;
  Recompute();
}

void TCalculation::TablesChanged() {
  if (following_)
    pending_.start();
  if (exact_ && !stale_) {
    stale_ = true;
    emit Changed();
  }
}

void TCalculation::Follow(bool follow) {
  following_ = follow;
  if (follow)
    pending_.start();
  else
    pending_.stop();
}

void TCalculation::ReadTables() {
  Polynom a, b;
  try {
    read_(a, b);
  } catch (const ERangeError& e) {
    unavailable_ = String("Не вычислено: %1 Показан прежний результат.").arg(e.Message());
    emit Changed();
    return;
  }
  first_ = std::move(a);
  second_ = std::move(b);
  unavailable_.clear();
  Recompute();
}

void TCalculation::Recompute() {
  if (first_.GetCoeffs().empty() || second_.GetCoeffs().empty()) {
    // Nothing read yet: the tolerance waits for the first polynomials.
    emit Changed();
    return;
  }
  try {
    numerical_ = NumericalGcd(first_, second_, tolerance_, workspace_);
    steps_ = EuclidSteps(first_, second_);
    roots_ = Roots(numerical_->divisor, tolerance_);
    const int degree = TrimmedDegree(numerical_->divisor);
    for (int i = 0; i < 2; ++i) {
      const Polynom& operand = i == 0 ? first_ : second_;
      cofactors_[i] = operand.IsZero() ? -1 : TrimmedDegree(operand) - degree;
    }
  } catch (const NumericalGcdError& e) {
    unavailable_ = Message(e);
  }
  emit Changed();
}

TCalculation::TToleranceReading TCalculation::ReadTolerance(const String& text) {
  double value;
  try {
    value = StrToFloatDef(text, std::numeric_limits<double>::quiet_NaN());
  } catch (const ERangeError&) {
    value = std::numeric_limits<double>::infinity();
  }
  if (std::isnan(value))
    return {value, "Не число"};
  if (!(value >= MinTolerance && value <= MaxTolerance)) {
    return {
        std::numeric_limits<double>::quiet_NaN(),
        String("Вне пределов от %1 до %2").arg(FloatToStr(MinTolerance), FloatToStr(MaxTolerance))};
  }
  return {value, String()};
}

String TCalculation::Message(const NumericalGcdError& e) {
  String why;
  switch (e.GetReason()) {
    case NumericalGcdError::Reason::NonFiniteOperand:
      why = "в многочлене встретилось бесконечное или неопределённое значение";
      break;
    case NumericalGcdError::Reason::InvalidTolerance:
      why = "точность не является конечным неотрицательным числом";
      break;
    case NumericalGcdError::Reason::Overflow:
      why = String("коэффициенты делителя со старшим коэффициентом 1 превышают по модулю %1")
                .arg(Largest());
      break;
  }
  return String("Численный НОД не вычислен: %1. Прежний результат оставлен без изменений.")
      .arg(why);
}

String TCalculation::GcdFailureMessage(int failures) {
  const String what =
      failures & FE_OVERFLOW
          ? String("в расчёте возникло переполнение (промежуточное число превысило по модулю %1)")
                .arg(Largest())
      : failures & FE_INVALID ? String("в расчёте получилось неопределённое значение")
                              : String("в расчёте встретилось деление на ноль");
  return String(
             "Наибольший общий делитель не вычислен: %1. Прежний результат оставлен без "
             "изменений.")
      .arg(what);
}

String ShortFloat(double value, int digits) {
  if (std::isnan(value))
    return "не число";
  if (std::isinf(value))
    return "переполнение";
  // Rounded in the C locale both ways, then written in the user's.
  return FloatToStr(String::number(value, 'g', digits).toDouble());
}
