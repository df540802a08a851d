// The backward error of a numerical common divisor, computed apart from the
// library's own and in higher precision: long double Householder QR of the
// multiplication matrix with one step of refinement, its residual in long
// double (NumericalGcd works in double, its residual compensated). Header-only,
// as it needs Eigen and the rest of test_support does not; whoever includes it
// links Eigen3::Eigen.
#pragma once

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace support {

// p without zero top coefficients, times the power of two that brings its
// largest coefficient to [0.5, 1), so that no square overflows or underflows.
inline Eigen::VectorXd AtUnitScale(const std::vector<double>& p) {
  std::size_t n = p.size();
  while (n > 1 && p[n - 1] == 0.0) {
    --n;
  }
  double largest = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    largest = std::max(largest, std::fabs(p[i]));
  }
  int exponent = 0;
  std::frexp(largest, &exponent);
  Eigen::VectorXd v =
      Eigen::VectorXd::Zero(std::max<Eigen::Index>(static_cast<Eigen::Index>(n), 1));
  for (std::size_t i = 0; i < n; ++i) {
    v(static_cast<Eigen::Index>(i)) = std::ldexp(p[i], -exponent);
  }
  return v;
}

// |p - c d| / |p| for the least-squares cofactor c of degree deg p - deg d; 0
// for p = 0, 1 when d is of a higher degree than p.
inline double RelativeDistance(const std::vector<double>& p, const std::vector<double>& d) {
  using Vector = Eigen::Matrix<long double, Eigen::Dynamic, 1>;
  using Matrix = Eigen::Matrix<long double, Eigen::Dynamic, Eigen::Dynamic>;
  const Vector q = AtUnitScale(p).cast<long double>();
  if (q.size() == 1 && q(0) == 0.0L) {
    return 0.0;
  }
  const Vector e = AtUnitScale(d).cast<long double>();
  const Eigen::Index columns = q.size() - e.size() + 1;
  if (columns < 1) {
    return 1.0;
  }
  Matrix c = Matrix::Zero(q.size(), columns);
  for (Eigen::Index j = 0; j < columns; ++j) {
    c.col(j).segment(j, e.size()) = e;
  }
  const Eigen::HouseholderQR<Matrix> qr(c);
  Vector cofactor = qr.solve(q);
  cofactor += qr.solve(Vector(q - c * cofactor));
  return static_cast<double>((q - c * cofactor).stableNorm() / q.stableNorm());
}

// max(|a - u d| / |a|, |b - v d| / |b|) with u, v the least-squares cofactors.
inline double BackwardError(const std::vector<double>& a, const std::vector<double>& b,
                            const std::vector<double>& d) {
  return std::max(RelativeDistance(a, d), RelativeDistance(b, d));
}

}  // namespace support
