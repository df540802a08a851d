// NumericalGcd on any two operands of up to 101 coefficients, any bit pattern,
// at tolerances from 1 down to 1e-16 and 0: it returns or throws only its own
// error, and that only for an operand holding an infinity or a NaN (and for a
// divisor that overflows once monic); the divisor is finite, monic, of no
// higher degree than the operands allow, and its reported backward error is
// within the tolerance (the unit round-off for a smaller one) and agrees with
// one computed here apart from the library's, in higher precision.
//
// Input: the first byte gives the number of coefficients of the first operand
// (0 to 101), the second the tolerance (10^-(byte % 18), and 0 for 17); the
// following 8-byte groups are the first operand's coefficients, then the
// second's (at most 101); a short last group is ignored.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BackwardError.h"
#include "Coefficients.h"
#include "NumericalGcd.h"
#include "Polynom.h"

namespace {

constexpr std::size_t kMaxCoeffs = 101;

// Degree once zero top coefficients are dropped; -1 for the zero polynomial.
int Degree(const std::vector<double>& p) {
  int n = static_cast<int>(p.size());
  while (n > 0 && p[static_cast<std::size_t>(n - 1)] == 0.0) {
    --n;
  }
  return n - 1;
}

bool AllFinite(const std::vector<double>& p) {
  return std::all_of(p.begin(), p.end(), [](double x) { return std::isfinite(x); });
}

void Print(const char* name, const std::vector<double>& c) {
  std::fprintf(stderr, "%s = %s\n", name, support::Show(c).c_str());
}

[[noreturn]] void Fail(const char* what, const std::vector<double>& a, const std::vector<double>& b,
                       double tolerance, const std::vector<double>& divisor) {
  std::fprintf(stderr, "numerical_gcd_fuzzer: %s (tolerance %g)\n", what, tolerance);
  Print("a", a);
  Print("b", b);
  Print("divisor", divisor);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  const std::size_t firstCount = data[0] % (kMaxCoeffs + 1);
  const int exponent = data[1] % 18;
  const double tolerance = exponent == 17 ? 0.0 : std::pow(10.0, -exponent);
  data += 2;
  size -= 2;
  const std::vector<double> a = support::TakeCoeffs(data, size, firstCount);
  const std::vector<double> b = support::TakeCoeffs(data, size, kMaxCoeffs);
  const bool finite = AllFinite(a) && AllFinite(b);

  NumericalGcdResult r{Polynom{}, 0.0};
  try {
    r = NumericalGcd(support::Make(a), support::Make(b), tolerance);
  } catch (const NumericalGcdError& e) {
    const bool expected = finite ? e.GetReason() == NumericalGcdError::Reason::Overflow
                                 : e.GetReason() == NumericalGcdError::Reason::NonFiniteOperand;
    if (!expected) {
      Fail(e.what(), a, b, tolerance, {});
    }
    return 0;
  }
  const std::vector<double>& d = r.divisor.GetCoeffs();
  if (!finite) {
    Fail("no error for an operand that is not finite", a, b, tolerance, d);
  }
  if (!AllFinite(d) || !std::isfinite(r.backwardError) || !(r.backwardError >= 0.0)) {
    Fail("a result that is not finite", a, b, tolerance, d);
  }
  const int degreeA = Degree(a);
  const int degreeB = Degree(b);
  if (degreeA < 0 && degreeB < 0) {
    if (d != std::vector<double>{0.0} || r.backwardError != 0.0) {
      Fail("two zeros do not give [0]", a, b, tolerance, d);
    }
    return 0;
  }
  if (d.empty() || d.back() != 1.0) {
    Fail("the divisor is not monic", a, b, tolerance, d);
  }
  const int degree = static_cast<int>(d.size()) - 1;
  const bool oneIsZero = degreeA < 0 || degreeB < 0;
  if (oneIsZero ? degree != std::max(degreeA, degreeB) : degree > std::min(degreeA, degreeB)) {
    Fail("the divisor's degree is out of range", a, b, tolerance, d);
  }
  // A zero operand leaves the other one, made monic, whatever the tolerance.
  if (!oneIsZero && !(r.backwardError <= std::max(tolerance, 0x1p-53))) {
    Fail("the backward error exceeds the tolerance", a, b, tolerance, d);
  }
  const double own = support::BackwardError(a, b, d);
  if (!(std::fabs(r.backwardError - own) <= 1e-13 + 1e-6 * own)) {
    std::fprintf(stderr, "reported %.17g, recomputed %.17g\n", r.backwardError, own);
    Fail("the reported backward error disagrees with the recomputed one", a, b, tolerance, d);
  }
  return 0;
}
