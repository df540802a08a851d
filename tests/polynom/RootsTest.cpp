// The common roots as the window lists them: each once, conjugate pairs as
// one, and clusters that the tolerance cannot tell apart as one multiple root.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "Roots.h"

namespace {

Polynom Of(std::vector<double> c) {
  Polynom p;
  p.GetCoeffs() = std::move(c);
  return p;
}

// The product of (x - r) over the real roots given, in ascending powers.
Polynom WithRoots(const std::vector<double>& roots) {
  std::vector<double> c{1.0};
  for (double r : roots) {
    std::vector<double> next(c.size() + 1, 0.0);
    for (std::size_t i = 0; i < c.size(); ++i) {
      next[i + 1] += c[i];
      next[i] -= r * c[i];
    }
    c = std::move(next);
  }
  return Of(c);
}

struct Expected {
  std::complex<double> value;
  int multiplicity;
};

TEST(Roots, AreListedOnceWithTheirMultiplicity) {
  struct Case {
    const char* what;
    Polynom p;
    double tolerance;
    std::vector<Expected> roots;
  };
  const Case cases[] = {
      {"a constant has none", Of({3.0}), 1e-10, {}},
      {"zero top coefficients are dropped", Of({-2.0, 1.0, 0.0, 0.0}), 1e-10, {{2.0, 1}}},
      {"two real roots", WithRoots({0.1, 0.3}), 1e-10, {{0.1, 1}, {0.3, 1}}},
      {"a conjugate pair is one entry", Of({0.13, -0.6, 1.0}), 1e-10, {{{0.3, 0.2}, 1}}},
      {"a double root", WithRoots({1.0, 1.0}), 1e-10, {{1.0, 2}}},
      {"a triple root", WithRoots({-2.0, -2.0, -2.0}), 1e-10, {{-2.0, 3}}},
      {"roots 1e-3 apart stay apart", WithRoots({1.0, 1.001}), 1e-10, {{1.0, 1}, {1.001, 1}}},
      {"roots 1e-6 apart merge", WithRoots({1.0, 1.000001}), 1e-10, {{1.0000005, 2}}},
      {"but not at a finer tolerance",
       WithRoots({1.0, 1.000001}),
       1e-16,
       {{1.0, 1}, {1.000001, 1}}},
      {"a wide range", WithRoots({1e-4, 1.0, 1e4}), 1e-10, {{1e-4, 1}, {1.0, 1}, {1e4, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Root> roots = Roots(c.p, c.tolerance);
    ASSERT_EQ(roots.size(), c.roots.size());
    for (std::size_t i = 0; i < roots.size(); ++i) {
      SCOPED_TRACE(i);
      const std::complex<double> want = c.roots[i].value;
      EXPECT_LE(std::abs(roots[i].value - want), 1e-7 * std::max(1.0, std::abs(want)))
          << roots[i].value.real() << " " << roots[i].value.imag();
      EXPECT_EQ(roots[i].value.imag() == 0, want.imag() == 0);
      EXPECT_EQ(roots[i].multiplicity, c.roots[i].multiplicity);
    }
  }
}

TEST(Roots, OfADivisorOfDegreeOneHundredAreAllFound) {
  std::vector<double> r;
  for (int i = 0; i < 100; ++i)
    r.push_back(std::cos(M_PI * (i + 0.5) / 100));  // Chebyshev points: well apart in value
  // Only the count: the roots of a degree 100 polynomial in monomials are
  // ill-conditioned near the ends of [-1, 1].
  int count = 0;
  for (const Root& root : Roots(WithRoots(r), 1e-16))
    count += root.multiplicity * (root.value.imag() == 0 ? 1 : 2);
  EXPECT_EQ(count, 100);
}

}  // namespace
