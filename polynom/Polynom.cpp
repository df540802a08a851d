#include "Polynom.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "Multiversion.h"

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
  Coeffs.resize(TrimmedLength(Coeffs.data(), Coeffs.size()));
}

int Polynom::Degree() const {
  return static_cast<int>(Coeffs.size()) - 1;
}

bool Polynom::IsZero() const {
  return std::all_of(Coeffs.begin(), Coeffs.end(), [](double x) { return x == 0.0; });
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

// The division works in place on raw coefficient arrays: a dividend of
// aLength coefficients at a, a divisor of bLength (at least one) at b, with
// aLength >= bLength. Each returns the dividend's new length; the array is
// never grown, so Gcd can swap two buffers instead of copying polynomials.
namespace {

// One step, in place. This is a = Subtract(a, x^k * Scale(b, c)) with
// c = a[n] / b[m]: below x^k the shifted product holds +0.0 and
// a[i] - (+0.0) == a[i] bit for bit; above the trimmed length of Scale(b, c)
// Subtract copies a[i] unchanged. So each coefficient of a within that length
// gets one multiplication and one subtraction, and nothing else changes.
[[gnu::always_inline]] inline std::size_t StepInPlace(double* __restrict a, std::size_t aLength,
                                                      const double* __restrict b,
                                                      std::size_t bLength) {
  const std::size_t n = aLength - 1;
  const std::size_t k = n - (bLength - 1);
  const double c = a[n] / b[bLength - 1];
  std::size_t scaled = bLength;  // trimmed length of Scale(b, c)
  while (scaled > 1 && b[scaled - 1] * c == 0.0) {
    --scaled;
  }
  double* __restrict top = a + k;
  for (std::size_t i = 0; i < scaled; ++i) {
    top[i] = top[i] - b[i] * c;
  }
  return TrimmedLength(a, aLength);
}

// Built for AVX2 beside the baseline where the toolchain can, and chosen when
// the program starts: the pass then handles four coefficients an instruction
// instead of two. Each is still one rounded multiplication and one rounded
// subtraction (no fused multiply-add: the build never contracts), so the
// results do not change.
POLYGCD_AVX2_CLONE std::size_t RemainderInPlace(double* __restrict a, std::size_t aLength,
                                                const double* __restrict b, std::size_t bLength) {
  if (bLength == 1) {
    a[0] = 0.0;
    return 1;
  }
  while (aLength >= bLength) {
    const double top = std::fabs(a[aLength - 1]);
    const std::size_t length = StepInPlace(a, aLength, b, bLength);
    // A step that leaves the length and does not shrink the top coefficient
    // (a quotient that rounds to zero, a subnormal residue that only flips
    // sign, an infinity or NaN) would repeat forever: that coefficient is
    // beyond what double arithmetic can remove, so it is dropped.
    aLength = length == aLength && !(std::fabs(a[aLength - 1]) < top)
                  ? TrimmedLength(a, aLength - 1)
                  : length;
  }
  return aLength;
}

// Runs an in-place pass over a's coefficients with b's: a made non-empty
// first, b copied first when it is a itself (the pass writes a while it reads
// b), nothing done when a is shorter than b.
template <class Pass>
void OnCoeffs(Polynom& a, const Polynom& b, Pass pass) {
  if (&a == &b) {
    const Polynom divisor = b;
    OnCoeffs(a, divisor, pass);
    return;
  }
  MakeNonEmpty(a);
  std::vector<double>& x = a.GetCoeffs();
  const std::vector<double>& y = CoeffsOf(b);
  if (x.size() >= y.size()) {
    x.resize(pass(x.data(), x.size(), y.data(), y.size()));
  }
}

}  // namespace

void DivisionStep(Polynom& a, const Polynom& b) {
  OnCoeffs(a, b, StepInPlace);
}

void Remainder(Polynom& a, const Polynom& b) {
  OnCoeffs(a, b, RemainderInPlace);
}

Polynom Gcd(Polynom p1, Polynom p2) {
  MakeNonEmpty(p1);
  MakeNonEmpty(p2);
  const bool firstIsShorter = p1.GetCoeffs().size() < p2.GetCoeffs().size();
  Polynom r = firstIsShorter ? std::move(p2) : std::move(p1);
  Polynom s = firstIsShorter ? std::move(p1) : std::move(p2);
  // The loop swaps the two buffers by pointer: each remainder is shorter than
  // its divisor, so whichever buffer holds a polynomial has room for it.
  double* rData = r.GetCoeffs().data();
  double* sData = s.GetCoeffs().data();
  std::size_t rLength = r.GetCoeffs().size();
  // Only the first divisor can arrive untrimmed (a table holds zeros above the
  // degree typed in); every later one is a remainder and so trimmed already.
  std::size_t sLength = TrimmedLength(sData, s.GetCoeffs().size());
  while (sLength != 1 || sData[0] != 0.0) {
    rLength = RemainderInPlace(rData, rLength, sData, sLength);
    std::swap(rData, sData);
    std::swap(rLength, sLength);
  }
  Polynom& result = rData == r.GetCoeffs().data() ? r : s;
  result.GetCoeffs().resize(rLength);
  return std::move(result);
}

int TrimmedDegree(const Polynom& p) {
  const std::vector<double>& c = p.GetCoeffs();
  return c.empty() ? 0 : static_cast<int>(TrimmedLength(c.data(), c.size())) - 1;
}
