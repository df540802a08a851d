#include "Reflectors.h"

#include "Multiversion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using Eigen::Index;

// Marks a loop whose arrays never overlap, for GCC to vectorise without
// checking at run time that they do not (it checks no more than ten pairs).
// Clang's own mark turns into an error where the build does not vectorise
// (the fuzzers' build), so Clang goes without: vectorised or not, each entry
// takes the same operations in the same order.
#if defined(__GNUC__) && !defined(__clang__)
#define POLYGCD_INDEPENDENT _Pragma("GCC ivdep")
#else
#define POLYGCD_INDEPENDENT
#endif

// The loops themselves, each built for AVX2 beside the baseline. They are
// internal and called through the functions below: Clang names the clones'
// dispatcher for callers that see the attribute, so a caller in another file
// would not find it.
namespace {

// w = v^T X for rows 0 ... length - 1 of X, v = (1, essential...): each entry
// of w takes its terms in increasing row order.
POLYGCD_AVX2_CLONE void Accumulate(const double* rows, Index stride, Index columns,
                                   const double* essential, Index length, double* work) {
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
}

// X = X - tau v w^T for rows 0 ... length - 1, given w = v^T X.
POLYGCD_AVX2_CLONE void Update(double* rows, Index stride, Index columns, const double* essential,
                               Index length, double tau, const double* work) {
  const double* __restrict w = work;
  {
    double* __restrict r = rows;
    for (Index j = 0; j < columns; ++j) {
      r[j] -= tau * w[j];
    }
  }
  for (Index i = 1; i < length; ++i) {
    const double t = tau * essential[i - 1];
    double* __restrict r = rows + i * stride;
    for (Index j = 0; j < columns; ++j) {
      r[j] -= t * w[j];
    }
  }
}

// Update for the reflector (essential, length, tau) whose w is given and, in
// the same pass, Accumulate for the next one, of nextLength rows from row 1
// (nextLength <= length, so at most its last row lies past the updated ones),
// into `next`: each row adds its term to `next` just after its own update, so
// the bits are those of Update and then Accumulate, with the rows read once.
POLYGCD_AVX2_CLONE void UpdateAndAccumulate(double* rows, Index stride, Index columns,
                                            const double* essential, Index length, double tau,
                                            const double* work, const double* nextEssential,
                                            Index nextLength, double* nextWork) {
  const double* __restrict w = work;
  double* __restrict next = nextWork;
  {
    double* __restrict r = rows;
    for (Index j = 0; j < columns; ++j) {
      r[j] -= tau * w[j];
    }
  }
  {
    double* __restrict r = rows + stride;
    if (length > 1) {
      const double t = tau * essential[0];
      for (Index j = 0; j < columns; ++j) {
        const double x = r[j] - t * w[j];
        r[j] = x;
        next[j] = x;
      }
    } else {
      for (Index j = 0; j < columns; ++j) {
        next[j] = r[j];
      }
    }
  }
  // Rows 2 ... both - 1 are updated and then added; four a pass, as above.
  const Index both = std::min(length, nextLength + 1);
  Index i = 2;
  for (; i + 3 < both; i += 4) {
    const double t0 = tau * essential[i - 1];
    const double t1 = tau * essential[i];
    const double t2 = tau * essential[i + 1];
    const double t3 = tau * essential[i + 2];
    const double e0 = nextEssential[i - 2];
    const double e1 = nextEssential[i - 1];
    const double e2 = nextEssential[i];
    const double e3 = nextEssential[i + 1];
    double* __restrict r0 = rows + i * stride;
    double* __restrict r1 = r0 + stride;
    double* __restrict r2 = r1 + stride;
    double* __restrict r3 = r2 + stride;
    // Six arrays are more than GCC checks for overlap before it vectorises;
    // they never overlap.
    POLYGCD_INDEPENDENT
    for (Index j = 0; j < columns; ++j) {
      const double x = w[j];
      const double x0 = r0[j] - t0 * x;
      const double x1 = r1[j] - t1 * x;
      const double x2 = r2[j] - t2 * x;
      const double x3 = r3[j] - t3 * x;
      r0[j] = x0;
      r1[j] = x1;
      r2[j] = x2;
      r3[j] = x3;
      next[j] = (((next[j] + e0 * x0) + e1 * x1) + e2 * x2) + e3 * x3;
    }
  }
  for (; i < both; ++i) {
    const double t = tau * essential[i - 1];
    const double e = nextEssential[i - 2];
    double* __restrict r = rows + i * stride;
    for (Index j = 0; j < columns; ++j) {
      const double x = r[j] - t * w[j];
      r[j] = x;
      next[j] += e * x;
    }
  }
  for (; i < length; ++i) {
    const double t = tau * essential[i - 1];
    double* __restrict r = rows + i * stride;
    for (Index j = 0; j < columns; ++j) {
      r[j] -= t * w[j];
    }
  }
  for (i = std::max<Index>(i, 2); i <= nextLength; ++i) {
    const double e = nextEssential[i - 2];
    const double* __restrict r = rows + i * stride;
    for (Index j = 0; j < columns; ++j) {
      next[j] += e * r[j];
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
  Accumulate(rows, stride, columns, essential, length, work);
  Update(rows, stride, columns, essential, length, tau, work);
}

void ApplyReflectorsToRows(double* rows, Index stride, Index columns, const double* essential,
                           Index essentialStep, const double* tau, Index count, Index length,
                           double* work) {
  if (count == 0) {
    return;
  }
  double* w = work;
  double* next = work + columns;
  Accumulate(rows, stride, columns, essential, length, w);
  for (Index j = 0; j + 1 < count; ++j) {
    const double* e = essential + j * essentialStep;
    UpdateAndAccumulate(rows + j * stride, stride, columns, e, length, tau[j], w, e + essentialStep,
                        length, next);
    std::swap(w, next);
  }
  Update(rows + (count - 1) * stride, stride, columns, essential + (count - 1) * essentialStep,
         length, tau[count - 1], w);
}

void AddGramOfRows(const double* rows, Index stride, Index count, Index columns, double* gram) {
  AddGram(rows, stride, count, columns, gram);
}

namespace {

// Column j's reflector, below its diagonal, as Eigen's makeHouseholder makes
// it: the essential part into `essential` (contiguous, for the row loops) and
// into the column, beta on the diagonal.
double MakeReflector(Eigen::Ref<RowMatrixXd>& a, Index j, double* essential) {
  const Index rows = a.rows();
  double tail = 0.0;
  for (Index i = j + 1; i < rows; ++i) {
    tail += a(i, j) * a(i, j);
  }
  const double c0 = a(j, j);
  double beta = c0;
  double tau = 0.0;
  const Index length = rows - j;
  if (tail <= std::numeric_limits<double>::min()) {
    for (Index i = 1; i < length; ++i) {
      essential[i - 1] = 0.0;
    }
  } else {
    beta = std::sqrt(c0 * c0 + tail);
    if (c0 >= 0.0) {
      beta = -beta;
    }
    for (Index i = 1; i < length; ++i) {
      essential[i - 1] = a(j + i, j) / (c0 - beta);
    }
    tau = (beta - c0) / beta;
  }
  a(j, j) = beta;
  for (Index i = 1; i < length; ++i) {
    a(j + i, j) = essential[i - 1];
  }
  return tau;
}

}  // namespace

void DecomposeRows(Eigen::Ref<RowMatrixXd> a, double* tau, double* work) {
  const Index rows = a.rows();
  const Index columns = a.cols();
  const Index stride = a.outerStride();
  const Index size = std::min(rows, columns);
  if (size == 0) {
    return;
  }
  Eigen::VectorXd essentials(2 * rows);
  double* essential = essentials.data();
  double* nextEssential = essential + rows;
  double* w = work;
  double* next = work + columns;
  // Reflector j's product with the columns right of j, w, comes from the
  // pass that applied reflector j - 1: each pass over the rows applies one
  // reflector and sums the next one's products, as applying each and then
  // summing the next would, with each row read once.
  tau[0] = MakeReflector(a, 0, essential);
  if (columns > 1) {
    Accumulate(&a(0, 1), stride, columns - 1, essential, rows, w);
  }
  for (Index j = 0; j + 1 < columns && j < size; ++j) {
    const Index length = rows - j;
    // Column j + 1 first, on its own, to make its reflector from.
    Update(&a(j, j + 1), stride, 1, essential, length, tau[j], w);
    const bool another = j + 1 < size;
    if (another) {
      tau[j + 1] = MakeReflector(a, j + 1, nextEssential);
    }
    if (j + 2 < columns) {
      if (another) {
        UpdateAndAccumulate(&a(j, j + 2), stride, columns - j - 2, essential, length, tau[j], w + 1,
                            nextEssential, length - 1, next);
      } else {
        Update(&a(j, j + 2), stride, columns - j - 2, essential, length, tau[j], w + 1);
      }
    }
    std::swap(w, next);
    std::swap(essential, nextEssential);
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
