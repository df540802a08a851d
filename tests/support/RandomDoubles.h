// Finite doubles of every class, for round trips through text: any bit
// pattern, subnormals, zeros of both signs, the ends of the range, short
// decimals ("0.3", "-2.5e-7") and integers. Header-only, standard library.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace support {

class RandomDoubles {
 public:
  explicit RandomDoubles(std::uint64_t seed) : engine_(seed) {}

  double Next() {
    using limits = std::numeric_limits<double>;
    const std::uint64_t bits = engine_();
    const double sign = (bits >> 63) ? -1.0 : 1.0;
    switch (engine_() % 8) {
      case 0:  // any finite bit pattern
        for (std::uint64_t b = bits;; b = engine_()) {
          const double x = std::bit_cast<double>(b);
          if (std::isfinite(x))
            return x;
        }
      case 1:  // a subnormal
        return std::bit_cast<double>((bits & 0x800F'FFFF'FFFF'FFFFULL) | 1);
      case 2:
        return sign * 0.0;
      case 3: {  // next to the largest double, the smallest normal, the smallest subnormal
        const double ends[] = {limits::max(),
                               std::nextafter(limits::max(), 0.0),
                               limits::min(),
                               std::nextafter(limits::min(), 0.0),
                               limits::denorm_min(),
                               1e308,
                               1.0,
                               0.1};
        return sign * ends[(bits >> 8) % 8];
      }
      case 4: {  // a short decimal: up to 4 digits times a power of ten
        const double digits = static_cast<double>((bits >> 8) % 10000);
        const int exponent = static_cast<int>((bits >> 24) % 41) - 20;
        return sign * digits * std::pow(10.0, exponent);
      }
      case 5:  // an integer
        return sign * static_cast<double>((bits >> 8) % 2001);
      default:  // a magnitude of random exponent, normal
        return sign * std::ldexp(1.0 + static_cast<double>(bits & 0xFFFFF) / 0x100000,
                                 static_cast<int>((bits >> 20) % 2045) - 1022);
    }
  }

  std::vector<double> Coefficients(std::size_t count) {
    std::vector<double> out(count);
    for (double& x : out)
      x = Next();
    return out;
  }

  std::uint64_t Below(std::uint64_t bound) { return engine_() % bound; }

 private:
  std::mt19937_64 engine_;
};

}  // namespace support
