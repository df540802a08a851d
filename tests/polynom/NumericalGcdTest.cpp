// NumericalGcd: pairs with a known common factor (real, complex and repeated
// roots, noise, extreme scales, typed decimals) give that factor's degree and
// a divisor within the tolerance by a least-squares distance computed apart
// from the library's (BackwardError.h); the harder families (degree 100 under
// noise, a multiple root, roots over eight orders of magnitude, roots that
// nearly meet) give at least their factor's degree, never more than the
// Sylvester singular values allow, with an honest backward error; exactly
// shared factors come back whole at tolerance 0; coprime pairs give [1]; the
// answer does not depend on the operands' scales nor on the workspace; zero
// and constant operands follow Euclid's rules; what has no finite answer throws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "BackwardError.h"
#include "Coefficients.h"
#include "NumericalFamilies.h"
#include "NumericalGcd.h"
#include "ParamNames.h"
#include "Polynom.h"

namespace {

using support::BackwardError;
using support::Coeffs;
using support::Make;
using support::Times;

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

Coeffs Scaled(Coeffs p, double factor) {
  for (double& x : p) {
    x *= factor;
  }
  return p;
}

// Coefficients uniform in [-1, 1) from a fixed seed.
Coeffs Random(std::mt19937_64& rng, std::size_t degree) {
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  Coeffs p(degree + 1);
  for (double& x : p) {
    x = uniform(rng);
  }
  return p;
}

// p plus a perturbation of relative 2-norm at most `relative`.
Coeffs WithNoise(Coeffs p, double relative, std::mt19937_64& rng) {
  double norm = 0.0;
  for (double x : p) {
    norm += x * x;
  }
  const double size = relative * std::sqrt(norm / static_cast<double>(p.size()));
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (double& x : p) {
    x += size * uniform(rng);
  }
  return p;
}

// Largest coefficient difference relative to the largest coefficient of
// `expected`; infinite when the degrees differ.
double RelativeDifference(const Coeffs& actual, const Coeffs& expected) {
  if (actual.size() != expected.size()) {
    return kInf;
  }
  double largest = 0.0;
  double difference = 0.0;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    largest = std::max(largest, std::fabs(expected[i]));
    difference = std::max(difference, std::fabs(actual[i] - expected[i]));
  }
  return difference / largest;
}

Coeffs Monic(Coeffs p) {
  const double top = p.back();
  for (double& x : p) {
    x /= top;
  }
  return p;
}

// A result as it must be whatever the operands: the reported backward error is
// the one computed here, within the tolerance, and the divisor is monic.
void ExpectSound(const NumericalGcdResult& r, const Coeffs& a, const Coeffs& b, double tolerance) {
  const Coeffs& d = r.divisor.GetCoeffs();
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d.back(), 1.0);
  for (double x : d) {
    EXPECT_TRUE(std::isfinite(x)) << support::Show(d);
  }
  const double own = BackwardError(a, b, d);
  // A tolerance below the unit round-off counts as the unit round-off.
  EXPECT_LE(own, std::max(tolerance, 0x1p-53) * (1 + 1e-6));
  EXPECT_NEAR(r.backwardError, own, 1e-14 + 1e-6 * own);
}

struct FactorCase {
  std::string name;
  Coeffs a;
  Coeffs b;
  double tolerance;
  Coeffs divisor;  // monic
  // How far the divisor may lie from `divisor` (relative to its largest
  // coefficient): the factor's conditioning times the noise.
  double divisorTolerance;
};

void PrintTo(const FactorCase& c, std::ostream* os) {
  *os << c.name;
}

class KnownFactor : public testing::TestWithParam<FactorCase> {};

TEST_P(KnownFactor, GivesItsDegreeWithinTheTolerance) {
  const FactorCase& c = GetParam();
  const NumericalGcdResult r = NumericalGcd(Make(c.a), Make(c.b), c.tolerance);
  ASSERT_EQ(r.divisor.GetCoeffs().size(), c.divisor.size()) << support::Show(r.divisor.GetCoeffs());
  ExpectSound(r, c.a, c.b, c.tolerance);
  EXPECT_LE(RelativeDifference(r.divisor.GetCoeffs(), c.divisor), c.divisorTolerance)
      << support::Show(r.divisor.GetCoeffs()) << " but expected " << support::Show(c.divisor);
  // The nearest divisor of its degree is about as near as the factor the pair
  // was built with, which noise has moved away from it, or nearer (the
  // refinement minimises the sum of the squared distances, not their maximum,
  // so it may lose a little to that factor by this measure).
  EXPECT_LE(r.backwardError, BackwardError(c.a, c.b, c.divisor) * 1.1 + 1e-15);
}

std::vector<FactorCase> FactorCases() {
  std::mt19937_64 rng(20261224);
  std::vector<FactorCase> cases;
  auto add = [&](std::string name, const Coeffs& d, const Coeffs& u, const Coeffs& v, double noise,
                 double scaleA, double scaleB, double tolerance, double divisorTolerance) {
    Coeffs a = Times(u, d);
    Coeffs b = Times(v, d);
    if (noise > 0.0) {
      a = WithNoise(a, noise, rng);
      b = WithNoise(b, noise, rng);
    }
    cases.push_back({std::move(name), Scaled(a, scaleA), Scaled(b, scaleB), tolerance, Monic(d),
                     divisorTolerance});
  };
  const Coeffs realRoots = Times({-1, 1}, {2, 1});                  // (x - 1)(x + 2)
  const Coeffs complexRoots = Times({5, -2, 1}, {1, 0, 1});         // roots 1 +- 2i, +-i
  const Coeffs repeated = Times(Times({-1, 1}, {-1, 1}), {-1, 1});  // (x - 1)^3
  add("RealRoots", realRoots, {-3, 1}, Times({5, 1}, {-0.5, 1}), 0, 1, 1, 1e-10, 1e-13);
  add("ComplexConjugateRoots", complexRoots, {1, 1, 1}, {-4, 1}, 0, 1, 1, 1e-10, 1e-13);
  add("TripleRoot", repeated, {1, 1}, Times({-2, 1}, {-2, 1}), 0, 1, 1, 1e-10, 1e-12);
  // (x - 1)^4 (x + 2)(x + 3) and (x - 1)^3 (x + 2)(x + 1)^2.
  add("RepeatedRootsInTheCofactorsToo", Times(repeated, {2, 1}), Times({-1, 1}, {3, 1}),
      Times({1, 1}, {1, 1}), 0, 1, 1, 1e-10, 1e-10);
  add("RealRootsWithNoise", realRoots, {-3, 1}, Times({5, 1}, {-0.5, 1}), 1e-12, 1, 1, 1e-10,
      1e-10);
  add("ComplexRootsWithNoise", complexRoots, {1, 1, 1}, {-4, 1}, 1e-12, 1, 1, 1e-10, 1e-10);
  add("TripleRootWithNoise", repeated, {1, 1}, Times({-2, 1}, {-2, 1}), 1e-12, 1, 1, 1e-10, 1e-8);
  add("ScaledUpAndDown", complexRoots, {1, 1, 1}, {-4, 1}, 1e-12, 1e150, 1e-150, 1e-10, 1e-10);
  add("ScaledDownAndUp", realRoots, {-3, 1}, Times({5, 1}, {-0.5, 1}), 0, 1e-150, 1e150, 1e-10,
      1e-13);
  add("Degree10InDegree100", Random(rng, 10), Random(rng, 90), Random(rng, 90), 0, 1, 1, 1e-10,
      1e-8);
  add("Degree10InDegree100WithNoise", Random(rng, 10), Random(rng, 90), Random(rng, 90), 1e-12, 1,
      1, 1e-10, 1e-6);
  add("Degree50InDegree100And60", Random(rng, 50), Random(rng, 50), Random(rng, 10), 0, 1, 1, 1e-10,
      1e-6);
  // (x - 0.1)(x - 0.2) and (x - 0.1)(x - 0.3) as typed: none of the decimals
  // is a double, so the pair shares no exact factor.
  cases.push_back({"TypedDecimals", {0.02, -0.3, 1}, {0.03, -0.4, 1}, 1e-10, {-0.1, 1}, 1e-14});
  // Each decimal is within the unit round-off of its value, so even at
  // tolerance 0 (which counts as the unit round-off) the factor is shared.
  cases.push_back(
      {"TypedDecimalsAtZeroTolerance", {0.02, -0.3, 1}, {0.03, -0.4, 1}, 0.0, {-0.1, 1}, 1e-14});
  // At a loose enough tolerance the quadratics are one: their midpoint.
  cases.push_back(
      {"NearbyQuadraticsAtALooseTolerance", {1, 0, 1}, {1.001, 0, 1}, 1e-3, {1.0005, 0, 1}, 1e-6});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Families, KnownFactor, testing::ValuesIn(FactorCases()),
                         support::ByName());

// The unit round-off, which a smaller tolerance counts as.
constexpr double kUnitRoundoff = 0x1p-53;

// The smallest singular value of S_k for a and b at unit norm, and the most
// it can be for a pair within `tolerance` of one with a common divisor of
// degree k (NumericalGcd's ceiling, with a margin for rounding).
struct Ceiling {
  double sigma;
  double bound;
};

Ceiling SylvesterCeiling(const Coeffs& a, const Coeffs& b, int k, double tolerance) {
  Eigen::VectorXd an = support::AtUnitScale(a);
  Eigen::VectorXd bn = support::AtUnitScale(b);
  an /= an.norm();
  bn /= bn.norm();
  const Eigen::Index m = an.size() - 1;
  const Eigen::Index n = bn.size() - 1;
  const Eigen::Index columns = m + n - 2 * k + 2;
  Eigen::MatrixXd s = Eigen::MatrixXd::Zero(m + n - k + 1, columns);
  for (Eigen::Index j = 0; j <= n - k; ++j) {
    s.col(j).segment(j, m + 1) = an;
  }
  for (Eigen::Index j = 0; j <= m - k; ++j) {
    s.col(n - k + 1 + j).segment(j, n + 1) = bn;
  }
  const Eigen::VectorXd sigma = Eigen::JacobiSVD<Eigen::MatrixXd>(s).singularValues();
  const double rounding = 8.0 * 0x1p-52 * static_cast<double>(m + n);
  return {sigma(sigma.size() - 1), (std::max(tolerance, kUnitRoundoff) + rounding) *
                                       std::sqrt(static_cast<double>(columns)) * (1 + 1e-6)};
}

// The reported backward error against the one computed in higher precision
// (long double Householder QR): within a factor 2 either way, or both at the
// level of the rounding of the operands themselves.
void ExpectHonest(double reported, double reference) {
  EXPECT_LE(reported, 2 * reference + 1e-3 * kUnitRoundoff) << reference;
  EXPECT_LE(reference, 2 * reported + 1e-3 * kUnitRoundoff) << reported;
}

}  // namespace

namespace support {

void PrintTo(const BuiltPair& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace support

namespace {

class Built : public testing::TestWithParam<support::BuiltPair> {};

TEST_P(Built, GetsAtLeastItsFactorsDegreeAndNoMoreThanTheDataAllow) {
  const support::BuiltPair& c = GetParam();
  ASSERT_LE(BackwardError(c.a, c.b, c.factor), c.tolerance / 2);
  const NumericalGcdResult r = NumericalGcd(Make(c.a), Make(c.b), c.tolerance);
  const int built = static_cast<int>(c.factor.size()) - 1;
  const int degree = r.divisor.Degree();
  EXPECT_GE(degree, built);
  if (c.highest) {
    EXPECT_EQ(degree, built);
  }
  const Coeffs& d = r.divisor.GetCoeffs();
  EXPECT_EQ(d.back(), 1.0);
  EXPECT_LE(r.backwardError, c.tolerance);
  ExpectHonest(r.backwardError, BackwardError(c.a, c.b, d));
  const Ceiling ceiling = SylvesterCeiling(c.a, c.b, degree, c.tolerance);
  EXPECT_LE(ceiling.sigma, ceiling.bound) << "degree " << degree;
}

std::vector<support::BuiltPair> BuiltPairs() {
  std::vector<support::BuiltPair> pairs = support::Families(20261226u, 2);
  // A multiple root among real-rooted cofactors, the benchmark's first pairs:
  // plain Gauss-Newton stalls on every start there, and two of these four
  // came back 1 and 3 degrees short.
  std::mt19937_64 bits(20261226u);
  for (int i = 0; i < 4; ++i) {
    pairs.push_back(support::MultipleRootRealPair(bits));
  }
  // Three of the benchmark's pairs at noise 1e-6. For 19 and 30 the answer
  // lies just below the first degree tried: both came back a degree short
  // when the degree after it was taken and never tried. For 10 the
  // refinement at the built degree, from the null vector's start, stops at
  // several times the tolerance; the divisor a degree lower, raised by a
  // root, reaches it.
  std::mt19937_64 noisy(20261226u);
  for (int i = 0; i <= 30; ++i) {
    support::BuiltPair p = support::NoisyPair(noisy, 1e-5);
    if (i == 10 || i == 19 || i == 30) {
      pairs.push_back(std::move(p));
    }
  }
  // The pair that `make` builds at `index` from `seed`.
  const auto at = [](std::uint64_t seed, int index, const auto& make) {
    std::mt19937_64 bits(seed);
    support::BuiltPair p;
    for (int i = 0; i <= index; ++i) {
      p = make(bits);
    }
    return p;
  };
  const auto noisyWithin = [](double tolerance) {
    return [tolerance](std::mt19937_64& bits) { return support::NoisyPair(bits, tolerance); };
  };
  // Pairs whose factor the plain refinement missed, from a start a few times
  // the tolerance away whose first step raised the residual: of degree 55 at
  // noise 1e-8 and 45 at 1e-6, missed at every degree (they came back at 16
  // and 17), and of degree 47 at 1e-6, missed at its own (43).
  pairs.push_back(at(7u, 60, noisyWithin(1e-7)));
  pairs.push_back(at(7u, 29, noisyWithin(1e-5)));
  pairs.push_back(at(10u, 69, noisyWithin(1e-5)));
  // A multiple root among real-rooted cofactors that came back at degree 5
  // for 8: the divisor accepted there holds the sextuple root to a lower
  // multiplicity, and raising it by its cofactors' nearest roots goes nowhere.
  pairs.push_back(at(7u, 59, support::MultipleRootRealPair));
  // Where damped steps began at 1e-6, this one came back at 6 for 8: every
  // damped step was too short to go on.
  pairs.push_back(at(8u, 15, support::MultipleRootRealPair));
  // And one that came back at 5 for 8 from every start: the pairs of roots
  // nearest to each other are simple roots of the cofactors, while the
  // sextuple root shows only as a ring of six roots of one operand.
  pairs.push_back(at(9u, 28, support::MultipleRootRealPair));
  // Roots over 1e-4 ... 1e4, factors of degree 5 that came back at 4: the
  // first shares a root of size 1.7e-4 that one operand has lost to the
  // rounding of its larger coefficients, so only raising by the other's
  // cofactor's roots finds it; the second needs damped steps below 1e-6.
  pairs.push_back(at(12u, 41, support::WideRangePair));
  pairs.push_back(at(12u, 84, support::WideRangePair));
  // One more of those, raised from 4 only by a damped refinement from one of
  // its cofactors' roots.
  pairs.push_back(support::Families(9u, 70)[486]);
  // And one whose operands' roots near the factor's -4255 lie at -4673 and
  // -8710: the pairs of nearest roots join the wrong ones, and only a start
  // made of one operand's own roots reaches the factor.
  pairs.push_back(support::Families(10u, 41)[283]);
  // And one that no start from either operand's roots alone reaches (every
  // one ends 2 θ away or more): a divisor within the tolerance takes three
  // roots of one operand and two small ones of the other.
  pairs.push_back(at(14u, 64, support::WideRangePair));
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    pairs[i].name += std::to_string(i);
  }
  return pairs;
}

INSTANTIATE_TEST_SUITE_P(Families, Built, testing::ValuesIn(BuiltPairs()), support::ByName());

struct ExactCase {
  std::string name;
  Coeffs a;
  Coeffs b;
  Coeffs divisor;  // monic
};

void PrintTo(const ExactCase& c, std::ostream* os) {
  *os << c.name;
}

class Exact : public testing::TestWithParam<ExactCase> {};

// A divisor that both operands have exactly lies within every tolerance.
TEST_P(Exact, ComesBackWholeAtEveryTolerance) {
  const ExactCase& c = GetParam();
  for (double tolerance : {0.0, 1e-300, 1e-17, 1e-10}) {
    const NumericalGcdResult r = NumericalGcd(Make(c.a), Make(c.b), tolerance);
    ASSERT_EQ(r.divisor.GetCoeffs().size(), c.divisor.size())
        << tolerance << ": " << support::Show(r.divisor.GetCoeffs());
    EXPECT_LE(RelativeDifference(r.divisor.GetCoeffs(), c.divisor), 1e-15) << tolerance;
    EXPECT_LE(r.backwardError, std::max(tolerance, kUnitRoundoff));
    ExpectHonest(r.backwardError, BackwardError(c.a, c.b, r.divisor.GetCoeffs()));
  }
}

std::vector<ExactCase> ExactCases() {
  std::mt19937_64 rng(29);
  const Coeffs p = Random(rng, 10);
  const Coeffs q = Times(Times({-1, 1}, {2, 1}), {5, 0, 1});  // integers
  return {
      {"IdenticalOperands", p, p, Monic(p)},
      {"ExactMultiple", q, Times(q, {-3, 1}), q},
      {"SharedIntegerFactor", Times(Times({-1, 1}, {-2, 1}), {-3, 1}),
       Times(Times({-1, 1}, {-2, 1}), {5, 1}), Times({-1, 1}, {-2, 1})},
  };
}

INSTANTIATE_TEST_SUITE_P(Pairs, Exact, testing::ValuesIn(ExactCases()), support::ByName());

// The buffers a workspace keeps from a larger call change no bit of a smaller
// one, nor of the next larger one.
TEST(NumericalGcd, AWorkspaceGivesWhatAFreshCallGives) {
  std::mt19937_64 rng(31);
  const Coeffs d = Random(rng, 6);
  const std::vector<std::pair<Coeffs, Coeffs>> pairs{
      {WithNoise(Times(d, Random(rng, 60)), 1e-12, rng),
       WithNoise(Times(d, Random(rng, 50)), 1e-12, rng)},
      {WithNoise(Times(d, Random(rng, 4)), 1e-12, rng),
       WithNoise(Times(d, Random(rng, 3)), 1e-12, rng)},
      {WithNoise(Times(d, Random(rng, 60)), 1e-12, rng),
       WithNoise(Times(d, Random(rng, 50)), 1e-12, rng)},
  };
  NumericalGcdWorkspace workspace;
  for (const auto& [a, b] : pairs) {
    const NumericalGcdResult kept = NumericalGcd(Make(a), Make(b), 1e-10, workspace);
    NumericalGcdWorkspace fresh;
    const NumericalGcdResult once = NumericalGcd(Make(a), Make(b), 1e-10, fresh);
    EXPECT_EQ(kept.divisor.GetCoeffs(), once.divisor.GetCoeffs());
    EXPECT_EQ(kept.backwardError, once.backwardError);
    EXPECT_EQ(kept.divisor.Degree(), 6);
  }
}

// Degrees tried side by side on threads give the divisor the calling thread
// alone gives, whatever the number of threads (more than the degrees tried
// too), on noisy pairs whose answer lies tens of degrees below the ceiling
// and on pairs with a multiple root among real-rooted cofactors; also from
// one workspace whose kept workers serve call after call, more of them at
// one call and fewer at the next.
TEST(NumericalGcd, ThreadsChangeNoBit) {
  std::mt19937_64 bits(20261226u);
  std::vector<support::BuiltPair> pairs;
  for (int i = 0; i < 3; ++i) {
    pairs.push_back(support::NoisyPair(bits, 1e-7));
    pairs.push_back(support::NoisyPair(bits, 1e-5));
  }
  // Low degrees, where the starts from the divisor above are refined side
  // by side and the first accepted in their order is the answer.
  for (int i = 0; i < 3; ++i) {
    pairs.push_back(support::MultipleRootRealPair(bits));
  }
  // A factor of degree 30 with real roots in the unit disc under noise 1e-6:
  // the degrees tried reach below those whose part of S_1 the search for the
  // highest possible degree had decomposed, so the rest is decomposed between
  // two runs of the threads.
  {
    Coeffs roots = support::RandomCoeffs(bits, 29);
    for (double& r : roots) {
      r *= 0.95;
    }
    const Coeffs d = support::FromRoots(roots);
    pairs.push_back(
        {"RealDisc30",
         support::WithNoise(support::Times(d, support::RandomCoeffs(bits, 70)), 1e-6, bits),
         support::WithNoise(support::Times(d, support::RandomCoeffs(bits, 70)), 1e-6, bits), 1e-5,
         d, false});
  }
  NumericalGcdWorkspace alone;
  alone.SetThreads(1);
  NumericalGcdWorkspace kept;
  for (const support::BuiltPair& c : pairs) {
    const NumericalGcdResult one = NumericalGcd(Make(c.a), Make(c.b), c.tolerance, alone);
    for (const unsigned threads : {2u, 4u, 64u, 3u}) {
      NumericalGcdWorkspace fresh;
      fresh.SetThreads(threads);
      kept.SetThreads(threads);
      for (NumericalGcdWorkspace* w : {&fresh, &kept}) {
        const NumericalGcdResult r = NumericalGcd(Make(c.a), Make(c.b), c.tolerance, *w);
        const char* which = w == &kept ? "kept" : "fresh";
        EXPECT_EQ(r.divisor.GetCoeffs(), one.divisor.GetCoeffs())
            << c.name << ", " << threads << ", " << which;
        EXPECT_EQ(r.backwardError, one.backwardError) << c.name << ", " << threads << ", " << which;
      }
    }
  }
}

struct CoprimeCase {
  std::string name;
  Coeffs a;
  Coeffs b;
  double tolerance;
};

void PrintTo(const CoprimeCase& c, std::ostream* os) {
  *os << c.name;
}

class Coprime : public testing::TestWithParam<CoprimeCase> {};

TEST_P(Coprime, GivesOne) {
  const CoprimeCase& c = GetParam();
  const NumericalGcdResult r = NumericalGcd(Make(c.a), Make(c.b), c.tolerance);
  EXPECT_EQ(r.divisor.GetCoeffs(), Coeffs{1.0});
  EXPECT_EQ(r.backwardError, 0.0);
}

std::vector<CoprimeCase> CoprimeCases() {
  std::mt19937_64 rng(7);
  std::vector<CoprimeCase> cases{
      {"DistinctLinears", {-1, 1}, {-2, 1}, 1e-10},
      {"NearbyQuadraticsAtATightTolerance", {1, 0, 1}, {1.001, 0, 1}, 1e-10},
      {"RootsCloseButApart", Times({-1, 1}, {3, 1}), Times({-1.0001, 1}, {-5, 1}), 1e-10},
  };
  cases.push_back({"RandomDegree100", Random(rng, 100), Random(rng, 100), 1e-10});
  cases.push_back({"RandomDegree100And3", Random(rng, 100), Random(rng, 3), 1e-10});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Pairs, Coprime, testing::ValuesIn(CoprimeCases()), support::ByName());

// A pair with a common quadratic and noise, against itself scaled.
class Scaling : public testing::TestWithParam<double> {
 protected:
  static void SetUpTestSuite() {
    std::mt19937_64 rng(3);
    const Coeffs d = Times({-0.5, 1}, {0.7, 1});
    a_ = WithNoise(Times(d, Random(rng, 7)), 1e-12, rng);
    b_ = WithNoise(Times(d, Random(rng, 5)), 1e-12, rng);
    unscaled_ = NumericalGcd(Make(a_), Make(b_), 1e-10).divisor.GetCoeffs();
    ASSERT_EQ(unscaled_.size(), 3u);
  }
  static Coeffs a_, b_, unscaled_;
};

Coeffs Scaling::a_, Scaling::b_, Scaling::unscaled_;

TEST_P(Scaling, OfEitherOperandLeavesTheDivisor) {
  const double s = GetParam();
  for (const auto& [a, b] : {std::pair{Scaled(a_, s), b_}, std::pair{a_, Scaled(b_, s)},
                             std::pair{Scaled(a_, s), Scaled(b_, 1 / s)}}) {
    const NumericalGcdResult r = NumericalGcd(Make(a), Make(b), 1e-10);
    EXPECT_LE(RelativeDifference(r.divisor.GetCoeffs(), unscaled_), 1e-13)
        << support::Show(r.divisor.GetCoeffs());
    ExpectSound(r, a, b, 1e-10);
  }
}

INSTANTIATE_TEST_SUITE_P(By, Scaling, testing::Values(1e-150, 1e-100, 3e-7, 0.1, 7.0, 1e100, 1e150),
                         [](const auto& info) { return support::DoubleCaseName(info.param); });

// A power of two is undone exactly where the operands are brought to unit
// norm, so nothing after it sees the scale.
TEST(NumericalGcd, APowerOfTwoScaleChangesNoBit) {
  std::mt19937_64 rng(11);
  const Coeffs d = Random(rng, 4);
  const Coeffs a = WithNoise(Times(d, Random(rng, 30)), 1e-12, rng);
  const Coeffs b = WithNoise(Times(d, Random(rng, 20)), 1e-12, rng);
  const NumericalGcdResult r = NumericalGcd(Make(a), Make(b), 1e-10);
  ASSERT_EQ(r.divisor.GetCoeffs().size(), 5u);
  for (int e : {-1000, -400, 400, 1000}) {
    const NumericalGcdResult s = NumericalGcd(Make(Scaled(a, std::ldexp(1.0, e))),
                                              Make(Scaled(b, std::ldexp(1.0, -e))), 1e-10);
    EXPECT_EQ(s.divisor.GetCoeffs(), r.divisor.GetCoeffs()) << "2^" << e;
    EXPECT_EQ(s.backwardError, r.backwardError) << "2^" << e;
  }
}

struct EdgeCase {
  std::string name;
  Coeffs a;
  Coeffs b;
  Coeffs divisor;
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
  *os << c.name;
}

class Edge : public testing::TestWithParam<EdgeCase> {};

TEST_P(Edge, FollowsEuclid) {
  const EdgeCase& c = GetParam();
  const NumericalGcdResult r = NumericalGcd(Make(c.a), Make(c.b), 1e-10);
  EXPECT_EQ(r.divisor.GetCoeffs(), c.divisor) << support::Show(r.divisor.GetCoeffs());
  EXPECT_LE(r.backwardError, 1e-15);
  // The operands in the other order give the same.
  EXPECT_EQ(NumericalGcd(Make(c.b), Make(c.a), 1e-10).divisor.GetCoeffs(), c.divisor);
}

INSTANTIATE_TEST_SUITE_P(
    Operands, Edge,
    testing::Values(EdgeCase{"TwoZeros", {0}, {0}, {0}},
                    EdgeCase{"NoCoefficientsAndZero", {}, {0, -0.0}, {0}},
                    EdgeCase{"ZeroAndLinearMadeMonic", {0}, {2, 4}, {0.5, 1}},
                    EdgeCase{"ZeroAndUntrimmedQuadratic", {0, 0}, {3, 0, -2, 0, 0}, {-1.5, 0, 1}},
                    EdgeCase{"ZeroAndConstant", {}, {-3}, {1}},
                    EdgeCase{"ConstantAndQuadratic", {3}, {-1, 0, 1}, {1}},
                    EdgeCase{"TwoConstants", {3}, {1e-300}, {1}},
                    EdgeCase{"ConstantWithZeroTops", {5, 0, 0}, {-1, 0, 1}, {1}},
                    // A tiny operand is an operand like any other.
                    EdgeCase{"SubnormalAndZero", {0}, {4.9406564584124654e-324, 1e-323}, {0.5, 1}}),
    support::ByName());

// The operands' exact factor, also when one of them is it.
TEST(NumericalGcd, AnOperandThatDividesTheOtherIsTheDivisor) {
  const Coeffs d = Times({-1, 1}, {-2, 1});
  const NumericalGcdResult r = NumericalGcd(Make(d), Make(Times(d, {4, 0, 1})), 1e-10);
  EXPECT_LE(RelativeDifference(r.divisor.GetCoeffs(), d), 1e-14)
      << support::Show(r.divisor.GetCoeffs());
  ExpectSound(r, d, Times(d, {4, 0, 1}), 1e-10);
}

struct ErrorCase {
  std::string name;
  Coeffs a;
  Coeffs b;
  double tolerance;
  NumericalGcdError::Reason reason;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class Error : public testing::TestWithParam<ErrorCase> {};

TEST_P(Error, IsThrownWithItsReason) {
  const ErrorCase& c = GetParam();
  try {
    NumericalGcd(Make(c.a), Make(c.b), c.tolerance);
    ADD_FAILURE() << "no exception";
  } catch (const NumericalGcdError& e) {
    EXPECT_EQ(e.GetReason(), c.reason);
    EXPECT_NE(std::string(e.what()).find("NumericalGcd: "), std::string::npos) << e.what();
  }
}

using Reason = NumericalGcdError::Reason;

INSTANTIATE_TEST_SUITE_P(
    Inputs, Error,
    testing::Values(
        ErrorCase{"InfinityInFirst", {1, kInf, 1}, {1, 1}, 1e-10, Reason::NonFiniteOperand},
        ErrorCase{"NaNInSecond", {1, 1}, {kNaN, 1}, 1e-10, Reason::NonFiniteOperand},
        // A NaN that would be trimmed away as a top coefficient is not zero.
        ErrorCase{"NaNAtTheTop", {1, 1}, {1, kNaN}, 1e-10, Reason::NonFiniteOperand},
        ErrorCase{"InfinityBesideZero", {0}, {-kInf}, 1e-10, Reason::NonFiniteOperand},
        ErrorCase{"NaNTolerance", {1, 1}, {1, 1}, kNaN, Reason::InvalidTolerance},
        ErrorCase{"NegativeTolerance", {1, 1}, {1, 1}, -1e-10, Reason::InvalidTolerance},
        ErrorCase{"InfiniteTolerance", {1, 1}, {1, 1}, kInf, Reason::InvalidTolerance},
        // Monic, 1e300 x + 1e-10 would be x + 1e310.
        ErrorCase{"MonicOperandOverflows", {0}, {1e300, 1e-10}, 1e-10, Reason::Overflow},
        // Equal operands are their own divisor.
        ErrorCase{
            "MonicDivisorOverflows", {1e300, 1e-10}, {1e300, 1e-10}, 1e-10, Reason::Overflow}),
    support::ByName());

TEST(NumericalGcd, ErrorIsADomainError) {
  EXPECT_THROW(NumericalGcd(Make({kNaN}), Make({1}), 1e-10), std::domain_error);
}

}  // namespace
