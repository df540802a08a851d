#include "NumericalFamilies.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace support {

namespace {

double Uniform(std::mt19937_64& bits) {
  return static_cast<double>(bits() >> 11) * 0x1p-52 - 1.0;
}

int Between(std::mt19937_64& bits, int low, int high) {
  return low + static_cast<int>(bits() % static_cast<std::uint64_t>(high - low + 1));
}

Coeffs Monic(Coeffs p) {
  const double top = p.back();
  for (double& x : p) {
    x /= top;
  }
  return p;
}

// a = u d and b = v d, each with noise of relative size `noise`.
BuiltPair Build(std::string name, const Coeffs& d, const Coeffs& u, const Coeffs& v, double noise,
                double tolerance, bool highest, std::mt19937_64& bits) {
  return {std::move(name),
          WithNoise(Times(u, d), noise, bits),
          WithNoise(Times(v, d), noise, bits),
          tolerance,
          Monic(d),
          highest};
}

}  // namespace

Coeffs Times(const Coeffs& p, const Coeffs& q) {
  Coeffs r(p.size() + q.size() - 1, 0.0);
  for (std::size_t i = 0; i < p.size(); ++i) {
    for (std::size_t j = 0; j < q.size(); ++j) {
      r[i + j] += p[i] * q[j];
    }
  }
  return r;
}

Coeffs FromRoots(const std::vector<double>& roots) {
  Coeffs p{1.0};
  for (double r : roots) {
    p = Times(p, {-r, 1.0});
  }
  return p;
}

Coeffs RandomCoeffs(std::mt19937_64& bits, int degree) {
  Coeffs p(static_cast<std::size_t>(degree) + 1);
  for (double& x : p) {
    x = Uniform(bits);
  }
  return p;
}

Coeffs WithNoise(Coeffs p, double relative, std::mt19937_64& bits) {
  if (relative == 0.0) {
    return p;
  }
  double norm = 0.0;
  for (double x : p) {
    norm += x * x;
  }
  // A direction uniform in each coefficient, scaled to relative |p| exactly.
  Coeffs e(p.size());
  double size = 0.0;
  for (double& x : e) {
    x = Uniform(bits);
    size += x * x;
  }
  const double scale = relative * std::sqrt(norm / size);
  for (std::size_t i = 0; i < p.size(); ++i) {
    p[i] += scale * e[i];
  }
  return p;
}

// Monic, of the given degree, its roots in the unit disc: complex pairs
// r e^(+-it) with r^2 and t uniform, and one real root in [-1, 1) for an odd
// degree. Deep inside the disc a root moves far for a small change of the
// coefficients, which blurs the rank gap of the Sylvester matrices.
Coeffs DiscRoots(std::mt19937_64& bits, int degree) {
  Coeffs p{1.0};
  for (int i = 0; i + 1 < degree; i += 2) {
    const double r = std::sqrt(std::fabs(Uniform(bits)));
    const double t = 3.14159265358979323846 * Uniform(bits);
    p = Times(p, {r * r, -2.0 * r * std::cos(t), 1.0});
  }
  if (degree % 2 == 1) {
    p = Times(p, {-Uniform(bits), 1.0});
  }
  return p;
}

BuiltPair NoisyPair(std::mt19937_64& bits, double tolerance) {
  const int k = Between(bits, 40, 60);
  const Coeffs d = DiscRoots(bits, k);
  const Coeffs u = RandomCoeffs(bits, 100 - k);
  const Coeffs v = RandomCoeffs(bits, 100 - k);
  return Build("Noisy" + std::to_string(k), d, u, v, tolerance / 10, tolerance, false, bits);
}

BuiltPair MultipleRootPair(std::mt19937_64& bits) {
  const double r = 0.5 + 0.25 * Uniform(bits);
  const Coeffs d = FromRoots({r, r, r, r, r, r, -1.0 + 0.1 * Uniform(bits), 2.0});
  return Build("MultipleRoot", d, RandomCoeffs(bits, 36), RandomCoeffs(bits, 33), 1e-9, 1e-8, false,
               bits);
}

BuiltPair MultipleRootRealPair(std::mt19937_64& bits) {
  const double r = 1.0 + 0.5 * Uniform(bits);
  const Coeffs d = FromRoots({r, r, r, r, r, r, -2.0, 3.0});
  auto roots = [&bits](int count) {
    std::vector<double> x;
    for (int i = 0; i < count; ++i) {
      x.push_back(3.0 * Uniform(bits));
    }
    return FromRoots(x);
  };
  BuiltPair pair{"MultipleRootReal", Times(roots(36), d), Times(roots(33), d), 1e-8, d, false};
  for (Coeffs* p : {&pair.a, &pair.b}) {
    for (double& x : *p) {
      x *= 1.0 + 1e-9 * Uniform(bits);
    }
  }
  return pair;
}

BuiltPair WideRangePair(std::mt19937_64& bits) {
  auto roots = [&bits](int count) {
    std::vector<double> r;
    for (int i = 0; i < count; ++i) {
      const double size = std::pow(10.0, 4.0 * Uniform(bits));
      r.push_back(bits() % 2 == 0 ? size : -size);
    }
    return FromRoots(r);
  };
  const Coeffs d = roots(5);
  return Build("WideRange", d, roots(5), roots(5), 1e-12, 1e-10, false, bits);
}

BuiltPair NearRootsPair(std::mt19937_64& bits, double gap) {
  const Coeffs d = RandomCoeffs(bits, 3);
  const Coeffs u = Times({-1.0, 1.0}, RandomCoeffs(bits, 4));
  const Coeffs v = Times({-(1.0 + gap), 1.0}, RandomCoeffs(bits, 3));
  const bool apart = gap >= 1e-5;
  BuiltPair pair =
      Build(apart ? "NearRootsApart" : "NearRootsMerge", d, u, v, 1e-13, 1e-10, apart, bits);
  if (!apart) {
    // Within 1e-12 of a pair that shares the root 1 too.
    pair.factor = Times(pair.factor, {-1.0, 1.0});
  }
  return pair;
}

std::vector<BuiltPair> Families(std::uint64_t seed, int count) {
  std::mt19937_64 bits(seed);
  std::vector<BuiltPair> pairs;
  for (int i = 0; i < count; ++i) {
    pairs.push_back(NoisyPair(bits, 1e-7));
    pairs.push_back(NoisyPair(bits, 1e-5));
    pairs.push_back(MultipleRootPair(bits));
    pairs.push_back(WideRangePair(bits));
    for (double gap : {1e-3, 1e-5, 1e-12}) {
      pairs.push_back(NearRootsPair(bits, gap));
    }
  }
  return pairs;
}

}  // namespace support
