// Pairs of polynomials built around a known common factor, for the numerical
// divisor's tests and benchmark: noisy pairs of degree 100 with a factor of
// degree 40 to 60, a root of multiplicity 6 under noise, roots spread over
// eight orders of magnitude, roots that nearly meet and must stay apart or
// meet to 1e-12 and must merge, and pairs that share their factor exactly.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Coefficients.h"

namespace support {

struct BuiltPair {
  std::string name;
  Coeffs a;
  Coeffs b;
  double tolerance;
  // Monic; both operands lie within tolerance / 2 of multiples of it (the
  // noise added is at most that, relative to each operand's norm).
  Coeffs factor;
  // The factor's degree is the highest the pair allows: roots of the
  // cofactors that nearly meet stay apart.
  bool highest;
};

Coeffs Times(const Coeffs& p, const Coeffs& q);

// The monic polynomial with these real roots.
Coeffs FromRoots(const std::vector<double>& roots);

// Coefficients uniform in [-1, 1) (mt19937_64's bits mapped here, so the same
// on every platform).
Coeffs RandomCoeffs(std::mt19937_64& bits, int degree);

// p plus noise of relative 2-norm `relative`.
Coeffs WithNoise(Coeffs p, double relative, std::mt19937_64& bits);

// Degree 100 and 100 sharing a factor of degree 40 to 60 with its roots in
// the unit disc, random cofactors, noise tolerance / 10 on both.
BuiltPair NoisyPair(std::mt19937_64& bits, double tolerance);

// A factor of degree 8 holding a root of multiplicity 6, in operands of
// degree 44 and 41, noise 1e-9, tolerance 1e-8.
BuiltPair MultipleRootPair(std::mt19937_64& bits);

// The same factor with a root of multiplicity 6 in [0.5, 1.5), -2 and 3, its
// cofactors' 36 and 33 roots real and uniform in [-3, 3), every coefficient
// moved by a relative 1e-9: operands whose coefficients span many orders,
// where the Sylvester matrices are near singular far above the factor's
// degree.
BuiltPair MultipleRootRealPair(std::mt19937_64& bits);

// A factor of degree 5 and cofactors of degree 5, every root of either
// log-uniform in 1e-4 ... 1e4 with a random sign, tolerance 1e-10.
BuiltPair WideRangePair(std::mt19937_64& bits);

// A random factor of degree 3, the cofactors' roots 1 and 1 + gap: apart at
// tolerance 1e-10 for gaps of 1e-5 and more, one root for a gap of 1e-12.
BuiltPair NearRootsPair(std::mt19937_64& bits, double gap);

// The families above, `count` pairs of each kind from `seed`.
std::vector<BuiltPair> Families(std::uint64_t seed, int count);

}  // namespace support
