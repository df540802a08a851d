// The steps of Euclid's algorithm as the numerical divisor's dialog shows
// them: each is a remainder of Gcd's own loop, so the divisor of the last
// step is Gcd's result to the bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "Coefficients.h"
#include "EuclidSteps.h"
#include "Polynom.h"

namespace {

using support::Coeffs;
using support::Make;

std::vector<std::uint64_t> Bits(const Coeffs& c) {
  std::vector<std::uint64_t> bits;
  for (const double v : c)
    bits.push_back(std::bit_cast<std::uint64_t>(v));
  return bits;
}

// What Gcd returns, read off the steps: the divisor of the last step, which is
// the remainder before it, the first divisor (the shorter operand, trimmed)
// after one step, or the dividend itself when there is no step.
// An operand without coefficients counts as [0].
Coeffs LastDivisor(const std::vector<EuclidStep>& steps, Coeffs p1, Coeffs p2) {
  if (steps.size() >= 2)
    return steps[steps.size() - 2].remainder.GetCoeffs();
  for (Coeffs* p : {&p1, &p2}) {
    if (p->empty())
      p->push_back(0.0);
  }
  const bool firstIsShorter = p1.size() < p2.size();
  Polynom divisor = Make(firstIsShorter ? p1 : p2);
  if (steps.empty())
    return firstIsShorter ? p2 : p1;
  divisor.Trim();
  return divisor.GetCoeffs();
}

void ExpectStepsOfGcd(const Coeffs& p1, const Coeffs& p2) {
  const std::vector<EuclidStep> steps = EuclidSteps(Make(p1), Make(p2));
  EXPECT_EQ(Bits(LastDivisor(steps, p1, p2)), Bits(Gcd(Make(p1), Make(p2)).GetCoeffs()))
      << support::Show(p1) << " " << support::Show(p2);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::vector<double>& r = steps[i].remainder.GetCoeffs();
    const bool last = i + 1 == steps.size();
    // Only the last remainder is zero, and each before it is shorter than the
    // one before.
    EXPECT_EQ(r.size() == 1 && r[0] == 0.0, last);
    EXPECT_EQ(steps[i].degree, last ? -1 : static_cast<int>(r.size()) - 1);
    if (i > 0 && !last) {
      EXPECT_LT(r.size(), steps[i - 1].remainder.GetCoeffs().size());
    }
  }
}

TEST(EuclidSteps, KnownPairsStepByStep) {
  struct Case {
    const char* what;
    Coeffs p1, p2;
    std::vector<int> degrees;
  };
  const Case cases[] = {
      {"an exact factor in one step", {-1, 0, 1}, {-1, 1}, {-1}},
      {"the shorter operand divides", {-2, 2}, {-1, 0, 1}, {-1}},
      {"zero divisor: no step", {1, 2, 0, 0}, {0}, {}},
      {"both zero", {0}, {0}, {}},
      {"no coefficients read as zero", {}, {3}, {-1}},
      {"untrimmed divisor", {1, 2, 1, 0}, {1, 1, 0}, {-1}},
      {"zero top of the dividend", {1, 2, 0}, {1, 1}, {0, -1}},
      {"coprime", {1, 0, 1}, {0, 1}, {0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<EuclidStep> steps = EuclidSteps(Make(c.p1), Make(c.p2));
    std::vector<int> degrees;
    for (const EuclidStep& step : steps)
      degrees.push_back(step.degree);
    EXPECT_EQ(degrees, c.degrees);
    ExpectStepsOfGcd(c.p1, c.p2);
  }
}

// (x - 0.1)(x - 0.2) and (x - 0.1)(x - 0.3) as typed: the first remainder is
// 0.1 x - 0.01 up to round-off, the next should vanish and is round-off
// instead, which leaves a constant as the exact divisor.
TEST(EuclidSteps, RoundOffShowsAsATinyRemainder) {
  const Coeffs a{0.02, -0.3, 1}, b{0.03, -0.4, 1};
  const std::vector<EuclidStep> steps = EuclidSteps(Make(a), Make(b));
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].degree, 1);
  const double normA = std::sqrt(0.02 * 0.02 + 0.3 * 0.3 + 1);
  EXPECT_NEAR(steps[0].relativeNorm, std::sqrt(0.01 * 0.01 + 0.1 * 0.1) / normA, 1e-12);
  EXPECT_EQ(steps[1].degree, 0);
  EXPECT_GT(steps[1].relativeNorm, 0.0);
  EXPECT_LT(steps[1].relativeNorm, 1e-14);
  EXPECT_EQ(steps[2].relativeNorm, 0.0);
}

// Norms scaled so that neither end of the range of doubles spoils them.
TEST(EuclidSteps, RelativeNormsAtTheEndsOfTheRange) {
  for (const double scale : {1e-300, 1e300, std::numeric_limits<double>::denorm_min() * 4}) {
    SCOPED_TRACE(scale);
    const std::vector<EuclidStep> steps =
        EuclidSteps(Make({0, 0, 4 * scale}), Make({3 * scale, 1 * scale}));
    ASSERT_FALSE(steps.empty());
    EXPECT_TRUE(std::isfinite(steps[0].relativeNorm));
    EXPECT_GT(steps[0].relativeNorm, 0.0);
  }
  EXPECT_EQ(EuclidSteps(Make({0, 0}), Make({5}))[0].relativeNorm, 0.0);
}

// Coefficients near the largest double: the dividend's norm lies beyond it
// and each finite remainder still has its ratio to it, while one that the
// arithmetic has made NaN reads as NaN, never as 0 beside its degree. The
// second pair is a window's pasted columns of 1e308 and of -1.7e308 and
// 1e308 in turn, whose remainders overflow and then turn NaN.
TEST(EuclidSteps, RelativeNormsBeyondTheLargestDouble) {
  const std::vector<EuclidStep> steps =
      EuclidSteps(Make({1e308, 1e308, 1e308, 1e308}), Make({0.5e308, 1e308}));
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].degree, 0);
  EXPECT_NEAR(steps[0].relativeNorm, 0.3125, 1e-15);

  Coeffs p1(101, 1e308), p2;
  for (int i = 0; i < 50; ++i) {
    p2.push_back(-1.7e308);
    p2.push_back(1e308);
  }
  p2.push_back(1e-300);
  bool sawNaN = false;
  for (const EuclidStep& step : EuclidSteps(Make(p1), Make(p2))) {
    bool finite = true;
    bool nan = false;
    for (const double v : step.remainder.GetCoeffs()) {
      finite = finite && std::isfinite(v);
      nan = nan || std::isnan(v);
    }
    SCOPED_TRACE(step.degree);
    if (nan) {
      EXPECT_TRUE(std::isnan(step.relativeNorm));
      sawNaN = true;
    } else if (finite && step.degree >= 0) {
      EXPECT_TRUE(std::isfinite(step.relativeNorm));
      EXPECT_GT(step.relativeNorm, 0.0);
    }
  }
  EXPECT_TRUE(sawNaN);
}

TEST(EuclidSteps, AgreeWithGcdOnRandomPairs) {
  std::mt19937_64 rng(20261224);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto coeffs = [&](int length, int kind) {
    Coeffs c(static_cast<std::size_t>(length));
    for (double& v : c) {
      v = kind == 0 ? uniform(-3, 3)
                    : std::ldexp(std::uniform_real_distribution<double>(-2, 2)(rng),
                                 kind == 1 ? uniform(-20, 20) : uniform(-1070, 1020));
    }
    if (!c.empty() && uniform(0, 3) == 0)
      c.back() = 0.0;
    return c;
  };
  for (int i = 0; i < 2000; ++i) {
    const int kind = uniform(0, 2);
    Coeffs p1 = coeffs(uniform(0, 30), kind);
    Coeffs p2 = coeffs(i % 3 == 0 ? static_cast<int>(p1.size()) : uniform(0, 30), kind);
    if (i % 5 == 0) {  // a common factor, so that remainders cancel
      const Coeffs f = coeffs(uniform(1, 4), 0);
      for (Coeffs* p : {&p1, &p2}) {
        Coeffs product(p->size() + f.size(), 0.0);
        for (std::size_t j = 0; j < p->size(); ++j) {
          for (std::size_t k = 0; k < f.size(); ++k)
            product[j + k] += (*p)[j] * f[k];
        }
        *p = product;
      }
    }
    ExpectStepsOfGcd(p1, p2);
    if (HasFailure())
      FAIL() << "pair " << i;
  }
}

}  // namespace
