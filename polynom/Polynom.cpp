#include "Polynom.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

// Euclid's algorithm for polynomials by repeated long division, as in Knuth,
// TAOCP vol. 2, 4.6.1, without normalisation: coefficients are plain doubles,
// each the result of one rounded operation, and zero means == 0.0.

namespace {

// Every operation reads a polynomial without coefficients as [0.0].
const std::vector<double> kZeroCoeffs{0.0};

const std::vector<double>& CoeffsOf(const Polynom& p) {
  const std::vector<double>& c = p.GetCoeffs();
  return c.empty() ? kZeroCoeffs : c;
}

void MakeNonEmpty(Polynom& p) {
  if (p.GetCoeffs().empty()) {
    p.GetCoeffs().push_back(0.0);
  }
}

// Length of the coefficient sequence once zero top coefficients are dropped.
std::size_t TrimmedLength(const std::vector<double>& c) {
  std::size_t n = c.size();
  while (n > 1 && c[n - 1] == 0.0) {
    --n;
  }
  return n;
}

}  // namespace

std::vector<double>& Polynom::GetCoeffs() {
  return Coeffs;
}

const std::vector<double>& Polynom::GetCoeffs() const {
  return Coeffs;
}

void Polynom::Trim() {
  if (Coeffs.empty()) {
    Coeffs.push_back(0.0);
    return;
  }
  Coeffs.resize(TrimmedLength(Coeffs));
}

Polynom Subtract(const Polynom& a, const Polynom& b) {
  const std::vector<double>& x = CoeffsOf(a);
  const std::vector<double>& y = CoeffsOf(b);
  const std::size_t common = std::min(x.size(), y.size());
  Polynom result;
  std::vector<double>& r = result.GetCoeffs();
  r.reserve(std::max(x.size(), y.size()));
  for (std::size_t i = 0; i < common; ++i) {
    r.push_back(x[i] - y[i]);
  }
  for (std::size_t i = common; i < x.size(); ++i) {
    r.push_back(x[i]);
  }
  for (std::size_t i = common; i < y.size(); ++i) {
    r.push_back(-y[i]);
  }
  result.Trim();
  return result;
}

Polynom Scale(const Polynom& p, double x) {
  const std::vector<double>& c = CoeffsOf(p);
  Polynom result;
  std::vector<double>& r = result.GetCoeffs();
  r.reserve(c.size());
  for (double v : c) {
    r.push_back(v * x);
  }
  result.Trim();
  return result;
}

// In place, this is a = Subtract(a, x^k * Scale(b, c)) with c = a[n] / b[m]:
// below x^k the shifted product holds +0.0 and a[i] - (+0.0) == a[i] bit for
// bit; above the trimmed length of Scale(b, c) Subtract copies a[i] unchanged.
// So each coefficient of a within that length gets one multiplication and one
// subtraction, and nothing else changes.
void DivisionStep(Polynom& a, const Polynom& b) {
  if (&a == &b) {
    const Polynom divisor = b;
    DivisionStep(a, divisor);
    return;
  }
  MakeNonEmpty(a);
  std::vector<double>& x = a.GetCoeffs();
  const std::vector<double>& y = CoeffsOf(b);
  if (x.size() < y.size()) {
    return;
  }
  const std::size_t n = x.size() - 1;
  const std::size_t m = y.size() - 1;
  const std::size_t k = n - m;
  const double c = x[n] / y[m];

  std::size_t scaled = m + 1;  // trimmed length of Scale(b, c)
  while (scaled > 1 && y[scaled - 1] * c == 0.0) {
    --scaled;
  }
  double* __restrict top = x.data() + k;
  const double* __restrict divisor = y.data();
  for (std::size_t i = 0; i < scaled; ++i) {
    top[i] = top[i] - divisor[i] * c;
  }
  a.Trim();
}

void Remainder(Polynom& a, const Polynom& b) {
  if (&a == &b) {
    const Polynom divisor = b;
    Remainder(a, divisor);
    return;
  }
  const std::vector<double>& y = CoeffsOf(b);
  if (y.size() == 1) {
    a.GetCoeffs().assign(1, 0.0);
    return;
  }
  MakeNonEmpty(a);
  std::vector<double>& x = a.GetCoeffs();
  while (x.size() >= y.size()) {
    const std::size_t length = x.size();
    const double top = std::fabs(x.back());
    DivisionStep(a, b);
    // A step that leaves the length and does not shrink the top coefficient
    // (a quotient that rounds to zero, a subnormal residue that only flips
    // sign, an infinity or NaN) would repeat forever: that coefficient is
    // beyond what double arithmetic can remove, so it is dropped.
    if (x.size() == length && !(std::fabs(x.back()) < top)) {
      x.pop_back();
      a.Trim();
    }
  }
}

Polynom Gcd(Polynom p1, Polynom p2) {
  MakeNonEmpty(p1);
  MakeNonEmpty(p2);
  const bool firstIsShorter = p1.GetCoeffs().size() < p2.GetCoeffs().size();
  Polynom r = firstIsShorter ? std::move(p2) : std::move(p1);
  Polynom s = firstIsShorter ? std::move(p1) : std::move(p2);
  // Only the first divisor can arrive untrimmed (a table holds zeros above the
  // degree typed in); every later one is a remainder and so trimmed already.
  s.Trim();
  for (;;) {
    const std::vector<double>& d = s.GetCoeffs();
    if (d.size() == 1 && d[0] == 0.0) {
      break;
    }
    Remainder(r, s);
    std::swap(r, s);
  }
  return r;
}
