#include "EuclidSteps.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The 2-norm with its largest coefficient scaled to 1 first, so that the sum of
// squares neither overflows nor underflows at either end of the range.
double Norm(const std::vector<double>& c) {
  double largest = 0.0;
  for (const double v : c)
    largest = std::max(largest, std::fabs(v));
  if (largest == 0.0 || !std::isfinite(largest))
    return largest;
  double sum = 0.0;
  for (const double v : c)
    sum += (v / largest) * (v / largest);
  return largest * std::sqrt(sum);
}

}  // namespace

std::vector<EuclidStep> EuclidSteps(Polynom p1, Polynom p2) {
  // Gcd's loop with each remainder kept: an operand without coefficients is
  // [0], the dividend is the first operand unless it is the shorter, and only
  // the first divisor is trimmed (every later one is a remainder).
  for (Polynom* p : {&p1, &p2}) {
    if (p->GetCoeffs().empty())
      p->GetCoeffs().push_back(0.0);
  }
  const bool firstIsShorter = p1.GetCoeffs().size() < p2.GetCoeffs().size();
  Polynom r = firstIsShorter ? std::move(p2) : std::move(p1);
  Polynom s = firstIsShorter ? std::move(p1) : std::move(p2);
  s.Trim();
  const double scale = Norm(r.GetCoeffs());
  std::vector<EuclidStep> steps;
  while (!s.IsZero()) {
    Remainder(r, s);
    std::swap(r, s);
    const double norm = Norm(s.GetCoeffs());
    steps.push_back({s, s.IsZero() ? -1 : s.Degree(), scale == 0.0 ? 0.0 : norm / scale});
  }
  return steps;
}
