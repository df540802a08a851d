// Division and Euclid's algorithm: the known cases, the states in which a
// division step makes no progress, and agreement bit for bit with the
// step-by-step reference on random operands of every magnitude.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Coefficients.h"
#include "ParamNames.h"
#include "Polynom.h"
#include "ReferenceEuclid.h"

namespace {

using support::Coeffs;
using support::Make;

// Equal bit for bit as the window shows them, or a message that shows both.
testing::AssertionResult SameCoeffs(const Coeffs& actual, const Coeffs& expected) {
  if (support::SameCoeffs(actual, expected)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << support::Show(actual) << " but expected " << support::Show(expected);
}

const double kTiny = std::numeric_limits<double>::denorm_min();  // 2^-1074

struct GcdCase {
  const char* name;
  Coeffs p1;
  Coeffs p2;
  Coeffs gcd;
};

void PrintTo(const GcdCase& c, std::ostream* os) {
  *os << c.name;
}

class GcdCases : public testing::TestWithParam<GcdCase> {};

TEST_P(GcdCases, GivesTheLastNonZeroRemainder) {
  const GcdCase& c = GetParam();
  const Polynom p1 = Make(c.p1);
  const Polynom p2 = Make(c.p2);
  EXPECT_TRUE(SameCoeffs(Gcd(p1, p2).GetCoeffs(), c.gcd));
  EXPECT_TRUE(SameCoeffs(reference::Gcd(c.p1, c.p2), c.gcd)) << "the reference disagrees";
  // The operands are the caller's and stay as they were.
  EXPECT_EQ(p1.GetCoeffs(), c.p1);
  EXPECT_EQ(p2.GetCoeffs(), c.p2);
}

INSTANTIATE_TEST_SUITE_P(
    Known, GcdCases,
    testing::Values(
        GcdCase{"SquareMinusOneAndXMinusOne", {-1, 0, 1}, {-1, 1}, {-1, 1}},
        GcdCase{"ShorterFirstIsTheDivisorAndNotMadeMonic", {-2, 2}, {-1, 0, 1}, {-2, 2}},
        GcdCase{"PerfectSquare", {1, 2, 1}, {1, 1}, {1, 1}},
        GcdCase{"ZeroTopOfDividendCostsOneTrim", {1, 2, 0}, {1, 1}, {-1}},
        GcdCase{"TwoConstants", {3}, {5}, {5}}, GcdCase{"ConstantAndZero", {3}, {0}, {3}},
        GcdCase{"ZeroAndZero", {0}, {0}, {0}},
        GcdCase{"ZeroDivisorReturnsDividendUntrimmed", {1, 2, 0, 0}, {0}, {1, 2, 0, 0}},
        GcdCase{"EqualLengthsDivideFirstBySecond", {2, 1}, {1, 1}, {1}},
        GcdCase{"ZeroOperandFirst", {0}, {4, 0, 3}, {4, 0, 3}},
        // A first divisor with zero tops is trimmed before it divides.
        GcdCase{"ShorterDivisorWithZeroTops", {1, 2, 1, 0}, {1, 1, 0}, {1, 1}},
        GcdCase{"EqualLengthDivisorWithZeroTop", {1, 2, 1}, {1, 1, 0}, {1, 1}},
        GcdCase{"DivisorTrimmingToZero", {1, 2, 0, 0}, {0, 0}, {1, 2, 0, 0}},
        GcdCase{"EqualLengthDivisorTrimmingToZero", {5, 0}, {-0.0, 0}, {5, 0}},
        // No progress: the quotient of the top coefficients rounds to zero.
        GcdCase{"TopsFarApartInMagnitude", {0, 1e-300}, {1, 1e100}, {1, 1e100}},
        // No progress: a subnormal residue that only changes sign.
        GcdCase{"SubnormalResidueFlippingSign", {0, kTiny}, {1, 1.5}, {-kTiny}},
        // Empty polynomials count as [0.0].
        GcdCase{"EmptyAndPolynomial", {}, {1, 2}, {1, 2}}, GcdCase{"EmptyAndEmpty", {}, {}, {0}}),
    support::ByName());

TEST(DivisionStep, ResidueOfXOver49XPlus1ShrinksBy2ToTheMinus53UntilSubnormal) {
  const Polynom divisor = Make({1, 49});
  Polynom a = Make({0, 1});
  for (int step = 1; step <= 20; ++step) {
    DivisionStep(a, divisor);
    ASSERT_EQ(a.GetCoeffs().size(), 2u);
    ASSERT_EQ(a.GetCoeffs()[1], std::ldexp(1.0, -53 * step)) << "after step " << step;
  }
  DivisionStep(a, divisor);
  EXPECT_EQ(a.GetCoeffs()[1], 18 * kTiny);
  // From here the quotient rounds to zero and the step changes nothing.
  const Coeffs before = a.GetCoeffs();
  DivisionStep(a, divisor);
  EXPECT_EQ(a.GetCoeffs(), before);
}

TEST(Remainder, EndsWhenDivisionStopsMakingProgress) {
  Polynom a = Make({0, 1});
  Remainder(a, Make({1, 49}));
  ASSERT_EQ(a.GetCoeffs().size(), 1u);
  Coeffs expected{0, 1};
  reference::Remainder(expected, {1, 49});
  EXPECT_TRUE(SameCoeffs(a.GetCoeffs(), expected));

  const Polynom g = Gcd(Make({0, 1}), Make({1, 49}));
  EXPECT_EQ(g.GetCoeffs().size(), 1u);
  EXPECT_NE(g.GetCoeffs()[0], 0.0);
}

TEST(Remainder, ByAConstantIsZeroAndByALongerPolynomialChangesNothing) {
  Polynom a = Make({1, 2, 3});
  Remainder(a, Make({7}));
  EXPECT_EQ(a.GetCoeffs(), Coeffs{0});

  Polynom shorter = Make({1, 0});
  Remainder(shorter, Make({1, 2, 3}));
  EXPECT_EQ(shorter.GetCoeffs(), (Coeffs{1, 0}));

  Polynom self = Make({1, 2, 3});
  Remainder(self, self);
  EXPECT_EQ(self.GetCoeffs(), Coeffs{0});
}

TEST(Remainder, InfiniteAndNaNCoefficientsStillEnd) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const auto& [a, b] : std::vector<std::pair<Coeffs, Coeffs>>{{{1, inf}, {1, 1}},
                                                                   {{NAN, 2, 3}, {1, 1}},
                                                                   {{1, 2, 3}, {NAN, 1}},
                                                                   {{1, 2, 3}, {1, inf}},
                                                                   {{1, 2, 3, 4}, {1, 0, 0}}}) {
    Polynom r = Make(a);
    Remainder(r, Make(b));
    EXPECT_LT(r.GetCoeffs().size(), b.size());
    Coeffs expected = a;
    reference::Remainder(expected, b);
    EXPECT_TRUE(SameCoeffs(r.GetCoeffs(), expected));
  }
}

// x^n - 1 and x^m - 1 have the divisor x^gcd(n, m) - 1, and every step of
// the division is exact in doubles: degrees far beyond what the window takes.
TEST(Gcd, HighDegreesHaveNoLimitOfTheirOwn) {
  auto xToTheMinusOne = [](std::size_t n) {
    Coeffs c(n + 1, 0.0);
    c[0] = -1;
    c[n] = 1;
    return c;
  };
  EXPECT_EQ(Gcd(Make(xToTheMinusOne(3000)), Make(xToTheMinusOne(2000))).GetCoeffs(),
            xToTheMinusOne(1000));
  EXPECT_EQ(Gcd(Make(xToTheMinusOne(2310)), Make(xToTheMinusOne(1547))).GetCoeffs(),
            xToTheMinusOne(7));
}

// Random operands in the shapes that matter: every magnitude from subnormal to
// near overflow, zero top coefficients, equal and unequal lengths, and pairs
// built with an exact common factor so that remainders cancel to zero.
class RandomOperands {
 public:
  explicit RandomOperands(std::uint64_t seed) : rng_(seed) {}

  Coeffs Next(std::size_t maxDegree) {
    const std::size_t length = Uniform(0, maxDegree) + 1;
    Coeffs c(length);
    const int kind = static_cast<int>(Uniform(0, 5));
    for (double& v : c) {
      v = Coefficient(kind);
    }
    if (Uniform(0, 4) == 0) {  // zero tops, as a table with too high a degree
      const std::size_t zeros = Uniform(1, 3);
      for (std::size_t i = 0; i < zeros && i < c.size(); ++i) {
        c[c.size() - 1 - i] = Uniform(0, 1) ? 0.0 : -0.0;
      }
    }
    return c;
  }

  std::size_t Uniform(std::size_t lo, std::size_t hi) {
    return std::uniform_int_distribution<std::size_t>(lo, hi)(rng_);
  }

 private:
  double Coefficient(int kind) {
    const double sign = Uniform(0, 1) ? 1.0 : -1.0;
    const double mantissa = std::uniform_real_distribution<double>(1.0, 2.0)(rng_);
    switch (kind) {
      case 0:  // small integers: exact arithmetic, frequent cancellation
        return static_cast<double>(static_cast<int>(Uniform(0, 6)) - 3);
      case 1:  // ordinary magnitudes
        return sign * std::ldexp(mantissa, static_cast<int>(Uniform(0, 40)) - 20);
      case 2:  // the whole range of doubles
        return sign * std::ldexp(mantissa, static_cast<int>(Uniform(0, 2097)) - 1074);
      case 3:  // subnormal and just above
        return sign * std::ldexp(mantissa, static_cast<int>(Uniform(0, 60)) - 1080);
      case 4:  // near overflow
        return sign * std::ldexp(mantissa, static_cast<int>(Uniform(0, 30)) + 993);
      default:  // any bit pattern
        return std::bit_cast<double>(rng_());
    }
  }

  std::mt19937_64 rng_;
};

Coeffs Multiply(const Coeffs& a, const Coeffs& b) {
  Coeffs r(a.size() + b.size() - 1, 0.0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      r[i + j] += a[i] * b[j];
    }
  }
  return r;
}

TEST(Gcd, AgreesWithTheStepByStepReferenceBitForBit) {
  RandomOperands random(20261221);
  for (int i = 0; i < 3000; ++i) {
    const std::size_t maxDegree = i % 100 == 0 ? 400 : 120;
    Coeffs p1 = random.Next(maxDegree);
    Coeffs p2 = random.Next(maxDegree);
    switch (i % 4) {
      case 1:  // equal lengths
        p2.resize(p1.size(), 1.0);
        break;
      case 2: {  // a common factor of small integers
        Coeffs factor = random.Next(8);
        for (double& v : factor) {
          v = static_cast<double>(static_cast<int>(random.Uniform(0, 6)) - 3);
        }
        p1 = Multiply(p1, factor);
        p2 = Multiply(p2, factor);
        break;
      }
      default:
        break;
    }
    const Polynom g = Gcd(Make(p1), Make(p2));
    ASSERT_FALSE(g.GetCoeffs().empty());
    ASSERT_LE(g.GetCoeffs().size(), std::max(p1.size(), p2.size()));
    ASSERT_TRUE(SameCoeffs(g.GetCoeffs(), reference::Gcd(p1, p2))) << "operand pair " << i;
  }
}

}  // namespace
