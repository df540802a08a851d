#include "EuclidSteps.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The 2-norm as its largest magnitude times the root of the sum of squares
// scaled by it, so that neither overflows nor underflows at either end of the
// range: a norm beyond the largest double stays a finite ratio to another. A
// NaN coefficient makes it NaN (the comparisons that find the largest would
// pass over it, and a remainder of NaNs read as zero).
struct Norm {
  double largest;
  double root;
};

Norm NormOf(const std::vector<double>& c) {
  double largest = 0.0;
  for (const double v : c) {
    if (std::isnan(v))
      return {v, 1.0};
    largest = std::max(largest, std::fabs(v));
  }
  if (largest == 0.0 || !std::isfinite(largest))
    return {largest, 1.0};
  double sum = 0.0;
  for (const double v : c)
    sum += (v / largest) * (v / largest);
  return {largest, std::sqrt(sum)};
}

// |p| / |q|, q not zero.
double Ratio(const Norm& p, const Norm& q) {
  return (p.largest / q.largest) * (p.root / q.root);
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
  const Norm scale = NormOf(r.GetCoeffs());
  std::vector<EuclidStep> steps;
  while (!s.IsZero()) {
    Remainder(r, s);
    std::swap(r, s);
    steps.push_back({s, s.IsZero() ? -1 : s.Degree(),
                     scale.largest == 0.0 ? 0.0 : Ratio(NormOf(s.GetCoeffs()), scale)});
  }
  return steps;
}
