#include "Reflectors.h"

#include "Multiversion.h"

#include <cmath>
#include <limits>

using Eigen::Index;

// The loops themselves, each built for AVX2 beside the baseline. They are
// internal and called through the functions below: Clang names the clones'
// dispatcher for callers that see the attribute, so a caller in another file
// would not find it.
namespace {

POLYGCD_AVX2_CLONE void ApplyToRows(double* rows, Index stride, Index columns,
                                    const double* essential, Index length, double tau,
                                    double* work) {
  double* __restrict w = work;
  for (Index j = 0; j < columns; ++j) {
    w[j] = rows[j];
  }
  // Four rows a pass, so that w goes through the registers a quarter as
  // often; each entry still adds its terms one row after another.
  Index i = 1;
  for (; i + 3 < length; i += 4) {
    const double e0 = essential[i - 1];
    const double e1 = essential[i];
    const double e2 = essential[i + 1];
    const double e3 = essential[i + 2];
    const double* __restrict r0 = rows + i * stride;
    const double* __restrict r1 = r0 + stride;
    const double* __restrict r2 = r1 + stride;
    const double* __restrict r3 = r2 + stride;
    for (Index j = 0; j < columns; ++j) {
      w[j] = (((w[j] + e0 * r0[j]) + e1 * r1[j]) + e2 * r2[j]) + e3 * r3[j];
    }
  }
  for (; i < length; ++i) {
    const double e = essential[i - 1];
    const double* __restrict r = rows + i * stride;
    for (Index j = 0; j < columns; ++j) {
      w[j] += e * r[j];
    }
  }
  for (Index j = 0; j < columns; ++j) {
    rows[j] -= tau * w[j];
  }
  for (i = 1; i < length; ++i) {
    const double t = tau * essential[i - 1];
    double* __restrict r = rows + i * stride;
    for (Index j = 0; j < columns; ++j) {
      r[j] -= t * w[j];
    }
  }
}

POLYGCD_AVX2_CLONE void AddGram(const double* rows, Index stride, Index count, Index columns,
                                double* gram) {
  // Four rows a pass, as above.
  Index i = 0;
  for (; i + 3 < count; i += 4) {
    const double* __restrict r0 = rows + i * stride;
    const double* __restrict r1 = r0 + stride;
    const double* __restrict r2 = r1 + stride;
    const double* __restrict r3 = r2 + stride;
    for (Index a = 0; a < columns; ++a) {
      const double a0 = r0[a];
      const double a1 = r1[a];
      const double a2 = r2[a];
      const double a3 = r3[a];
      double* __restrict g = gram + a * columns;
      for (Index b = 0; b <= a; ++b) {
        g[b] = (((g[b] + a0 * r0[b]) + a1 * r1[b]) + a2 * r2[b]) + a3 * r3[b];
      }
    }
  }
  for (; i < count; ++i) {
    const double* __restrict r = rows + i * stride;
    for (Index a = 0; a < columns; ++a) {
      const double x = r[a];
      double* __restrict g = gram + a * columns;
      for (Index b = 0; b <= a; ++b) {
        g[b] += x * r[b];
      }
    }
  }
}

}  // namespace

void ApplyReflectorToRows(double* rows, Index stride, Index columns, const double* essential,
                          Index length, double tau, double* work) {
  ApplyToRows(rows, stride, columns, essential, length, tau, work);
}

void AddGramOfRows(const double* rows, Index stride, Index count, Index columns, double* gram) {
  AddGram(rows, stride, count, columns, gram);
}

void DecomposeRows(Eigen::Ref<RowMatrixXd> a, double* tau, double* work) {
  const Index rows = a.rows();
  const Index columns = a.cols();
  const Index stride = a.outerStride();
  // The essential part of one reflector, contiguous for the row loops.
  Eigen::VectorXd essential(rows);
  for (Index j = 0; j < std::min(rows, columns); ++j) {
    double tail = 0.0;
    for (Index i = j + 1; i < rows; ++i) {
      tail += a(i, j) * a(i, j);
    }
    const double c0 = a(j, j);
    double beta = c0;
    double t = 0.0;
    const Index length = rows - j;
    if (tail <= std::numeric_limits<double>::min()) {
      for (Index i = 1; i < length; ++i) {
        essential(i - 1) = 0.0;
      }
    } else {
      beta = std::sqrt(c0 * c0 + tail);
      if (c0 >= 0.0) {
        beta = -beta;
      }
      for (Index i = 1; i < length; ++i) {
        essential(i - 1) = a(j + i, j) / (c0 - beta);
      }
      t = (beta - c0) / beta;
    }
    a(j, j) = beta;
    for (Index i = 1; i < length; ++i) {
      a(j + i, j) = essential(i - 1);
    }
    tau[j] = t;
    if (j + 1 < columns) {
      ApplyToRows(&a(j, j + 1), stride, columns - j - 1, essential.data(), length, t, work);
    }
  }
}

Eigen::VectorXd SolveDecomposedRows(const Eigen::Ref<const RowMatrixXd>& qr, const double* tau,
                                    Eigen::VectorXd y) {
  const Index rows = qr.rows();
  const Index size = std::min(rows, qr.cols());
  for (Index j = 0; j < size; ++j) {
    double w = y(j);
    for (Index i = j + 1; i < rows; ++i) {
      w += qr(i, j) * y(i);
    }
    y(j) -= tau[j] * w;
    for (Index i = j + 1; i < rows; ++i) {
      y(i) -= (tau[j] * qr(i, j)) * w;
    }
  }
  return qr.topLeftCorner(size, size).triangularView<Eigen::Upper>().solve(y.head(size));
}
