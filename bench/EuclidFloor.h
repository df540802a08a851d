// The least work Euclid's algorithm can do with the program's roundings and
// decisions: two buffers allocated once, each division step one pass over the
// divisor in place, a swap of pointers in place of a copy. Gcd is measured
// against it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "Multiversion.h"

class EuclidFloor {
 public:
  // Room for operands of up to `capacity` coefficients, both buffers in one
  // allocation.
  explicit EuclidFloor(std::size_t capacity) : buffers_(2 * capacity), capacity_(capacity) {}

  // The greatest common divisor of p1 and p2, as Gcd computes it: the longer
  // operand (p1 when the lengths are equal) is divided first, the first divisor
  // is trimmed, and a division step that neither shortens the dividend nor
  // shrinks its top coefficient drops that coefficient. The result lives in
  // this object until the next call.
  // Built for AVX2 beside the baseline, as the program's division is.
  POLYGCD_AVX2_CLONE std::span<const double> Gcd(std::span<const double> p1,
                                                 std::span<const double> p2) {
    steps_ = 0;
    const bool firstIsShorter = p1.size() < p2.size();
    double* r = buffers_.data();
    double* s = buffers_.data() + capacity_;
    std::size_t rLength = Load(firstIsShorter ? p2 : p1, r);
    std::size_t sLength = TrimmedLength(s, Load(firstIsShorter ? p1 : p2, s));
    while (sLength != 1 || s[0] != 0.0) {
      if (sLength == 1) {
        r[0] = 0.0;
        rLength = 1;
      }
      while (rLength >= sLength && sLength > 1) {
        rLength = DivisionStep(r, rLength, s, sLength);
        ++steps_;
      }
      std::swap(r, s);
      std::swap(rLength, sLength);
    }
    return {r, rLength};
  }

  // Division steps the last call made.
  std::size_t Steps() const { return steps_; }

 private:
  static std::size_t Load(std::span<const double> p, double* buffer) {
    if (p.empty()) {
      buffer[0] = 0.0;
      return 1;
    }
    std::copy(p.begin(), p.end(), buffer);
    return p.size();
  }

  static std::size_t TrimmedLength(const double* p, std::size_t length) {
    while (length > 1 && p[length - 1] == 0.0) {
      --length;
    }
    return length;
  }

  // One step of long division in place; returns the dividend's new length.
  // Gcd leaves out the top products that round to zero (Scale trims them); here
  // they are subtracted, which changes no value: x - (+-0) is x, up to the sign
  // of a zero.
  [[gnu::always_inline]] static std::size_t DivisionStep(double* __restrict a, std::size_t aLength,
                                                         const double* __restrict b,
                                                         std::size_t bLength) {
    const std::size_t n = aLength - 1;
    const std::size_t k = n - (bLength - 1);
    const double top = std::fabs(a[n]);
    const double c = a[n] / b[bLength - 1];
    double* __restrict shifted = a + k;
    for (std::size_t i = 0; i < bLength; ++i) {
      shifted[i] = shifted[i] - b[i] * c;
    }
    std::size_t length = TrimmedLength(a, aLength);
    if (length == aLength && !(std::fabs(a[n]) < top)) {
      length = TrimmedLength(a, aLength - 1);
    }
    return length;
  }

  std::vector<double> buffers_;
  std::size_t capacity_;
  std::size_t steps_ = 0;
};
