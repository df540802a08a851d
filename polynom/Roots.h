// The roots of a polynomial with real coefficients, as a user asks for the
// roots that two polynomials share: each root once, with its multiplicity
// where roots lie so close that the tolerance cannot tell them apart.
// Standard library and Eigen; knows nothing of the window.
#pragma once

#include <complex>
#include <vector>

#include "Polynom.h"

struct Root {
  // A real root has imag() == 0; of a pair of complex conjugate roots only
  // the one with imag() > 0 is listed, and stands for both.
  std::complex<double> value;
  int multiplicity;
};

// The roots of p (its zero top coefficients dropped first; a constant has
// none), from the eigenvalues of its companion matrix. A cluster of m roots
// whose distance from their mean is at most 2 tolerance^(1/m) times
// max(1, |mean|) is one root of multiplicity m at that mean: moving p's
// coefficients by about the tolerance can join them. Sorted by real part,
// then imaginary part. p must be finite.
std::vector<Root> Roots(Polynom p, double tolerance);
