// A polynomial in one variable with real (IEEE double) coefficients and
// Euclid's algorithm over it. Coefficients are stored in ascending powers:
// element i belongs to x^i. Zero tests are exact (x == 0.0, so +0 and -0 are
// zero and a NaN is not); nothing is normalised.
#pragma once

#include <cstddef>
#include <vector>

// Length of a coefficient array once zero top coefficients are dropped; the
// constant term always stays (0 only for an empty array). The one trimming
// rule that Gcd, Euclid's steps and the numerical divisor share.
inline std::size_t TrimmedLength(const double* c, std::size_t n) {
  while (n > 1 && c[n - 1] == 0.0) {
    --n;
  }
  return n;
}

class Polynom;
// The degree p has once its zero top coefficients go; the constant term
// always stays, so a zero polynomial has degree 0.
int TrimmedDegree(const Polynom& p);

class Polynom {
 public:
  std::vector<double>& GetCoeffs();
  const std::vector<double>& GetCoeffs() const;

  // Removes zero top coefficients; the constant term always stays.
  // An empty polynomial becomes [0.0].
  void Trim();

  // The number of stored coefficients less one, untrimmed: [1, 0] has degree
  // 1, [0] degree 0, and an empty polynomial -1.
  int Degree() const;

  // Whether every stored coefficient is exactly zero (== 0.0, so -0 too and a
  // NaN not); an empty polynomial is zero, as every operation reads it as [0].
  bool IsZero() const;

 private:
  std::vector<double> Coeffs;
};

// a - b, trimmed.
Polynom Subtract(const Polynom& a, const Polynom& b);

// p * x, trimmed.
Polynom Scale(const Polynom& p, double x);

// Removes the top term of a by subtracting (a[n] / b[m]) * x^(n-m) * b; a comes
// out trimmed. Does nothing when a is shorter than b.
void DivisionStep(Polynom& a, const Polynom& b);

// a becomes a modulo b. A step that does not reduce a's top coefficient drops
// it, so the loop always ends with a shorter than b.
void Remainder(Polynom& a, const Polynom& b);

// Greatest common divisor by Euclid's algorithm; the operands are copies.
// A polynomial without coefficients counts as [0.0] everywhere.
Polynom Gcd(Polynom p1, Polynom p2);
