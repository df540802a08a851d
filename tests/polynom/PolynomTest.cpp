// Trim, Degree, IsZero, Subtract and Scale: the elementary operations that
// division rests on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Coefficients.h"
#include "ParamNames.h"
#include "Polynom.h"

namespace {

using support::Coeffs;
using support::Make;

// Runs the coefficient operations of Polynom over tables of small inputs and compares the
// resulting vectors exactly, without a tolerance. Coefficients are in ascending powers, so index 0
// is the constant term and the back of the vector is the top. Each table row reaches its test body
// through GetParam(), where Make turns the listed coefficients into a Polynom. Subtract and Scale
// are expected to return trimmed results, so their tables rely on the rule that the first table
// sets for Trim: the zero polynomial ends up as {0}, not as an empty vector.
struct TrimCase {
  const char* name;
  Coeffs in;
  Coeffs out;
  // One less than the number of stored coefficients, zero tops included: {1, 0, 2, 0, 0} gives 4
  // and an empty vector gives -1.
  int degree;  // of `in`, untrimmed
  bool zero;
};

class TrimTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, DropsZeroTopCoefficientsButNeverTheConstantTerm) {
  Polynom p = Make(GetParam().in);
  // Read before Trim() shortens the vector; afterwards the first row would give 2 instead of 4.
  EXPECT_EQ(p.Degree(), GetParam().degree);
  EXPECT_EQ(p.IsZero(), GetParam().zero);
  p.Trim();
  // Vector equality compares doubles with ==, so a constant term left as -0.0 still matches the
  // expected 0.
  EXPECT_EQ(p.GetCoeffs(), GetParam().out);
  EXPECT_EQ(p.IsZero(), GetParam().zero);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrimTest,
    testing::Values(TrimCase{"ZeroTopsAboveAnInnerZero", {1, 0, 2, 0, 0}, {1, 0, 2}, 4, false},
                    TrimCase{"AllZeros", {0, 0, 0}, {0}, 2, true},
                    TrimCase{"MinusZeros", {-0.0, -0.0}, {0}, 1, true},
                    TrimCase{"Constant", {5}, {5}, 0, false}, TrimCase{"Zero", {0}, {0}, 0, true},
                    TrimCase{"MinusZeroTop", {3, -0.0}, {3}, 1, false},
                    TrimCase{"TinyConstant", {1e-300}, {1e-300}, 0, false},
                    TrimCase{"TinyBelowAZeroTop", {0, 1e-300, 0}, {0, 1e-300}, 2, false},
                    TrimCase{"SubnormalTop", {0, 4.9e-324}, {0, 4.9e-324}, 1, false},
                    TrimCase{"Empty", {}, {0}, -1, true}),
    support::ByName());

TEST(Trim, KeepsANaNTopCoefficient) {
  // Only what compares equal to 0.0 is zero.
  Polynom p = Make({1, NAN});
  p.Trim();
  // NaN differs from itself, so comparing whole vectors would fail even on the right result; size
  // and element are checked apart.
  ASSERT_EQ(p.GetCoeffs().size(), 2u);
  EXPECT_TRUE(std::isnan(p.GetCoeffs()[1]));
  EXPECT_FALSE(Make({NAN}).IsZero());
}

struct BinaryCase {
  const char* name;
  Coeffs a;
  Coeffs b;
  Coeffs difference;
};

class SubtractTest : public testing::TestWithParam<BinaryCase> {};

TEST_P(SubtractTest, GivesTrimmedDifference) {
  const Polynom a = Make(GetParam().a);
  const Polynom b = Make(GetParam().b);
  EXPECT_EQ(Subtract(a, b).GetCoeffs(), GetParam().difference);
  // The operands must keep even their zero tops: {1, 0} still has two coefficients after the call.
  EXPECT_EQ(a.GetCoeffs(), GetParam().a);
  EXPECT_EQ(b.GetCoeffs(), GetParam().b);
}

INSTANTIATE_TEST_SUITE_P(Cases, SubtractTest,
                         testing::Values(BinaryCase{"Equal", {1, 2, 3}, {1, 2, 3}, {0}},
                                         BinaryCase{"LongerSecond", {1}, {0, 0, 4}, {1, 0, -4}},
                                         BinaryCase{"LongerFirst", {3, 4, 5}, {1}, {2, 4, 5}},
                                         BinaryCase{"ZeroTopOfFirst", {1, 0}, {0}, {1}},
                                         BinaryCase{"Rounded", {0.1, 0.2}, {0.3}, {0.1 - 0.3, 0.2}},
                                         BinaryCase{"EmptyFirst", {}, {2, 3}, {-2, -3}},
                                         BinaryCase{"EmptySecond", {2, 3}, {}, {2, 3}},
                                         BinaryCase{"BothEmpty", {}, {}, {0}}),
                         support::ByName());

TEST(Subtract, NegatesWhatOnlyTheSecondOperandHas) {
  // The constant term is 1 - 2 = -1, and the top, present only in the second operand, becomes a
  // zero that is trimmed.
  const Polynom d = Subtract(Make({1}), Make({2, 0.0}));
  ASSERT_EQ(d.GetCoeffs().size(), 1u);
  EXPECT_EQ(d.GetCoeffs()[0], -1.0);
  // -0.0 is a zero top coefficient like +0.0 and is trimmed.
  EXPECT_EQ(Subtract(Make({1}), Make({0, 0.0})).GetCoeffs(), Coeffs{1});
}

struct ScaleCase {
  const char* name;
  Coeffs p;
  double x;
  Coeffs product;
};

class ScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleTest, GivesTrimmedProduct) {
  // Trimming has to follow the multiplication: in TopUnderflows 1e-300 * 1e-300 rounds to 0, which
  // leaves only the constant term.
  EXPECT_EQ(Scale(Make(GetParam().p), GetParam().x).GetCoeffs(), GetParam().product);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaleTest,
                         testing::Values(ScaleCase{"ByZero", {1, 2}, 0, {0}},
                                         ScaleCase{"ByAHalf", {2, 4}, 0.5, {1, 2}},
                                         ScaleCase{"TopUnderflows", {1, 1e-300}, 1e-300, {1e-300}},
                                         ScaleCase{"ByOne", {1, 1e-300}, 1, {1, 1e-300}},
                                         ScaleCase{"Rounded", {0.1, 3}, 0.1, {0.1 * 0.1, 3 * 0.1}},
                                         ScaleCase{"Empty", {}, 7, {0}}),
                         support::ByName());

TEST(Scale, OverflowGivesInfinityWithoutComplaint) {
  const double big = std::numeric_limits<double>::max();
  // Twice the largest double is infinity, which is not equal to zero, so the top coefficient
  // survives trimming.
  const Coeffs r = Scale(Make({1, big}), 2).GetCoeffs();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], 2);
  EXPECT_TRUE(std::isinf(r[1]));
}

}  // namespace
