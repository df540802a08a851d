// The numerical greatest common divisor of two real polynomials: the divisor of
// the highest degree that both share once each may move by a given relative
// distance, where Euclid's exact zero tests would find only a constant. Uses
// the standard library and Eigen; knows nothing of the window.
#pragma once

#include <memory>
#include <stdexcept>

#include "Polynom.h"

// Thrown for what has no finite answer: an operand holding an infinity or a
// NaN, a tolerance that is not a finite number >= 0, or a divisor whose
// coefficients do not fit in a double once it is made monic.
class NumericalGcdError : public std::domain_error {
 public:
  enum class Reason { NonFiniteOperand, InvalidTolerance, Overflow };

  explicit NumericalGcdError(Reason reason);

  Reason GetReason() const { return Why; }

 private:
  Reason Why;
};

struct NumericalGcdResult {
  // Ascending powers, leading coefficient exactly 1; [0] when both operands
  // are zero.
  Polynom divisor;
  // max(|a - u d| / |a|, |b - v d| / |b|) over the coefficient 2-norms, with
  // u and v the least-squares cofactors of this divisor (an operand that is
  // zero counts 0).
  double backwardError;
};

// The memory a calculation keeps from one call to the next: the Sylvester
// matrix and its factors (about 320 KB at degree 100 and 100) are allocated
// once for the largest operands seen and reused, not allocated and freed on
// every call, and so is each refinement's scratch. One workspace serves one
// call at a time. A call may try several degrees at once on threads that the
// workspace keeps from call to call (idle in between), each with scratch of
// its own; the answer is the same bit for bit with any number of them.
class NumericalGcdWorkspace {
 public:
  NumericalGcdWorkspace();
  ~NumericalGcdWorkspace();
  NumericalGcdWorkspace(NumericalGcdWorkspace&&) noexcept;
  NumericalGcdWorkspace& operator=(NumericalGcdWorkspace&&) noexcept;

  // At most `count` threads for one call, the calling one included (1: it
  // alone); 0, the default, for as many as the process may run on, up to 8.
  void SetThreads(unsigned count);

  struct Buffers;
  Buffers& Get() { return *buffers_; }

 private:
  std::unique_ptr<Buffers> buffers_;
};

// The divisor d of the highest degree k for which some a~, b~ of at most a's
// and b's degrees, both multiples of one polynomial of degree k, lie within
// |a - a~| <= tolerance |a| and |b - b~| <= tolerance |b|, refined to the
// nearest such divisor. A tolerance below the unit round-off 2^-53 (0
// included) counts as the unit round-off: a divisor that both operands have
// exactly, in double arithmetic, is found whole (identical operands, exact
// multiples, exactly shared factors), as the exact Euclid's divisor is tried
// first at every tolerance. Zero top coefficients of an operand are dropped
// first; a zero operand gives the other one made monic, and a nonzero constant
// gives [1]. The answer does not depend on the operands' scales; its backward
// error is at most max(tolerance, 2^-53), computed with the residual in twice
// the working precision.
NumericalGcdResult NumericalGcd(const Polynom& a, const Polynom& b, double tolerance,
                                NumericalGcdWorkspace& workspace);

// The same with a workspace of the calling thread's own.
NumericalGcdResult NumericalGcd(const Polynom& a, const Polynom& b, double tolerance);
