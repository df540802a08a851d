#include "NumericalGcd.h"

#include "Multiversion.h"
#include "Reflectors.h"
#include "WorkerPool.h"

#include <Eigen/Dense>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <thread>
#include <unsupported/Eigen/Polynomials>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

// Numerical GCD: Zeng, "The numerical greatest common divisor of univariate polynomials", 2011.
// Degree from Sylvester singular values: Corless, Gianni, Trager, Watt, ISSAC 1995.
// Residuals in twice the working precision: Ogita, Rump, Oishi, "Accurate sum and dot
// product", SIAM J. Sci. Comput. 26 (2005).

namespace {

using Eigen::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;
using MatrixMap = Eigen::Map<MatrixXd>;
using RowMatrixMap = Eigen::Map<RowMatrixXd>;

constexpr double kEps = std::numeric_limits<double>::epsilon();
// Below it a tolerance cannot be told from the rounding of the operands
// themselves: 2^-53.
constexpr double kUnitRoundoff = kEps / 2;

// Deflation tries each root of the divisor above, so its cost grows as the
// square of the degree; beyond this, the start from S_k's null vector alone.
constexpr Index kDeflatedDegrees = 16;

// Above this degree of the divisor the refinement's reflectors run along
// rows (Reflectors.h): there its matrices have 18 to 100 columns and the rows'
// loops go 1.5 to 2 times as fast where the processor has AVX2. At and below
// it the matrices are small, the loops gain nothing, and the steps keep
// Eigen's reflectors, whose last bits the answers of the small operands
// (roots over eight orders, multiple roots among real-rooted cofactors) were
// checked with: on such pairs the degree found moves with the last bits.
constexpr Index kRowReflectorsAbove = kDeflatedDegrees;

// Damped refinement steps go on while the fit is above this part of the
// tolerance; kNoDamping for none.
constexpr double kDampAbove = 0.1;
constexpr double kNoDamping = std::numeric_limits<double>::infinity();

// A refinement that ends within this many times the tolerance has come near
// a divisor within it, from a start that may not reach it.
constexpr double kNear = 10.0;

const char* Message(NumericalGcdError::Reason reason) {
  switch (reason) {
    case NumericalGcdError::Reason::NonFiniteOperand:
      return "NumericalGcd: an operand holds an infinity or a NaN";
    case NumericalGcdError::Reason::InvalidTolerance:
      return "NumericalGcd: the tolerance is not a finite number >= 0";
    case NumericalGcdError::Reason::Overflow:
      break;
  }
  return "NumericalGcd: the divisor's coefficients overflow a double";
}

// The operand as trimmed by Polynom, times the power of two that brings its
// largest coefficient to [0.5, 1): an exact scaling, so that Euclid's zero
// tests decide on it as on the operand and the sum of squares neither
// overflows nor underflows at any scale. No coefficients read as [0].
VectorXd Scaled(const Polynom& p) {
  const std::vector<double>& c = p.GetCoeffs();
  const Index n = static_cast<Index>(TrimmedLength(c.data(), c.size()));
  VectorXd v = VectorXd::Zero(std::max<Index>(n, 1));
  double largest = 0.0;
  for (Index i = 0; i < n; ++i) {
    v(i) = c[static_cast<std::size_t>(i)];
    largest = std::max(largest, std::fabs(v(i)));
  }
  if (largest > 0.0 && std::isfinite(largest)) {
    int exponent = 0;
    std::frexp(largest, &exponent);
    for (Index i = 0; i < n; ++i) {
      v(i) = std::ldexp(v(i), -exponent);
    }
  }
  return v;
}

bool IsZero(const VectorXd& p) {
  return p.size() == 1 && p(0) == 0.0;
}

// p times the power of two that brings its largest coefficient to [0.5, 1):
// exact, so that a scaling of p by a power of two (that keeps its
// coefficients normal numbers) changes no bit of what follows.
VectorXd PowerOfTwoScaled(const VectorXd& p) {
  int exponent = 0;
  std::frexp(p.cwiseAbs().maxCoeff(), &exponent);
  VectorXd s(p.size());
  for (Index i = 0; i < p.size(); ++i) {
    s(i) = std::ldexp(p(i), -exponent);
  }
  return s;
}

// p / |p|.
VectorXd Normalised(const VectorXd& p) {
  const VectorXd s = PowerOfTwoScaled(p);
  return s / s.norm();
}

// c, of p.size() + c.cols() - 1 rows, made the matrix of x -> p x on
// polynomials x of c.cols() coefficients, however it is stored.
template <typename Matrix>
void FillConvolution(Matrix& c, const VectorXd& p) {
  c.setZero();
  for (Index j = 0; j < c.cols(); ++j) {
    c.col(j).segment(j, p.size()) = p;
  }
}

// That matrix for x of `columns` coefficients.
MatrixXd Convolution(const VectorXd& p, Index columns) {
  MatrixXd c(p.size() + columns - 1, columns);
  FillConvolution(c, p);
  return c;
}

// The Householder QR decomposition of C(p) with `columns` columns, which is
// banded: column j holds p in rows j to j + deg p. So is every reflector (deg
// p + 1 long) and R (deg p above its diagonal), and skipping the zeros makes
// the decomposition cost columns (deg p)^2 instead of rows columns^2: at
// degree 16 in operands of degree 100 a tenth of a dense one. The arithmetic
// is that of the unblocked dense decomposition less the terms that are exact
// zeros. Its leading part is the decomposition of C(p) with fewer columns
// (the reflectors of the first columns fit in the fewer rows), so
// ApplyQTranspose and SolveR take the number of columns to use.
class ConvolutionQR {
 public:
  ConvolutionQR(const VectorXd& p, Index columns)
      : packed_(Convolution(p, columns)), tau_(columns), band_(p.size() - 1) {
    VectorXd essential(band_);
    VectorXd work(band_);
    for (Index j = 0; j < columns; ++j) {
      auto head = packed_.col(j).segment(j, band_ + 1);
      double beta = 0.0;
      head.makeHouseholder(essential, tau_(j), beta);
      head(0) = beta;
      head.tail(band_) = essential;
      const Index right = std::min(band_, columns - 1 - j);
      if (right > 0) {
        packed_.block(j, j + 1, band_ + 1, right)
            .applyHouseholderOnTheLeft(head.tail(band_), tau_(j), work.data());
      }
    }
  }

  Index Cols() const { return packed_.cols(); }

  // x = Q^T x, for x of columns + deg p rows.
  template <typename Derived>
  void ApplyQTranspose(Eigen::MatrixBase<Derived>& x, Index columns) const {
    VectorXd work(x.cols());
    for (Index j = 0; j < columns; ++j) {
      x.middleRows(j, band_ + 1)
          .applyHouseholderOnTheLeft(packed_.col(j).segment(j + 1, band_), tau_(j), work.data());
    }
  }

  // x = Q^T x for x stored by rows, of columns + deg p rows: the same
  // reflectors by ApplyReflectorsToRows, whose bits do not depend on the
  // processor's vector width.
  void ApplyQTransposeToRows(RowMatrixMap& x, Index columns) const {
    VectorXd work(2 * x.cols());
    ApplyReflectorsToRows(x.data(), x.outerStride(), x.cols(), packed_.data() + 1,
                          packed_.outerStride() + 1, tau_.data(), columns, band_ + 1, work.data());
  }

  // R^-1 y for the first `columns` entries of y.
  VectorXd SolveR(const VectorXd& y, Index columns) const {
    return packed_.topLeftCorner(columns, columns)
        .triangularView<Eigen::Upper>()
        .solve(y.head(columns));
  }

  // The least-squares solution of C(p) x = b.
  VectorXd Solve(VectorXd b) const {
    ApplyQTranspose(b, Cols());
    return SolveR(b, Cols());
  }

 private:
  MatrixXd packed_;  // R on and above the diagonal, the reflectors below it
  VectorXd tau_;
  Index band_;
};

VectorXd Product(const VectorXd& p, const VectorXd& q) {
  VectorXd r = VectorXd::Zero(p.size() + q.size() - 1);
  for (Index i = 0; i < p.size(); ++i) {
    r.segment(i, q.size()) += p(i) * q;
  }
  return r;
}

// x + y = s + e exactly (Knuth's TwoSum).
void TwoSum(double x, double y, double& s, double& e) {
  s = x + y;
  const double z = s - x;
  e = (x - (s - z)) + (y - z);
}

// x y = p + e exactly, without a fused multiply-add (Dekker, Veltkamp's
// split), for |x|, |y| well inside the range of doubles.
void TwoProduct(double x, double y, double& p, double& e) {
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  p = x * y;
  const double cx = kSplit * x;
  const double xHigh = cx - (cx - x);
  const double xLow = x - xHigh;
  const double cy = kSplit * y;
  const double yHigh = cy - (cy - y);
  const double yLow = y - yHigh;
  e = ((xHigh * yHigh - p) + xHigh * yLow + xLow * yHigh) + xLow * yLow;
}

// sum_i + low_i -= c_j d_(i - j) for all i < size, in increasing j for each
// i: the product exactly as TwoProduct, its addition to sum_i as TwoSum, and
// both errors added to low_i. By j and then i, so that the coefficients' sums,
// which do not depend on one another, go side by side (four at an
// instruction where the processor has AVX2): each sum still takes its terms in
// the same order with the same roundings, so the results are the same bit for
// bit as one coefficient at a time.
POLYGCD_AVX2_CLONE void SubtractProducts(const double* __restrict c, Index cSize,
                                         const double* __restrict d, Index dSize,
                                         double* __restrict sum, double* __restrict low,
                                         Index size) {
  for (Index j = 0; j < cSize && j < size; ++j) {
    const double x = -c[j];
    const Index count = std::min(dSize, size - j);
    double* __restrict s = sum + j;
    double* __restrict l = low + j;
    for (Index i = 0; i < count; ++i) {
      double product = 0.0;
      double productError = 0.0;
      TwoProduct(x, d[i], product, productError);
      double sumError = 0.0;
      TwoSum(s[i], product, s[i], sumError);
      l[i] += sumError + productError;
    }
  }
}

// p - c d, each coefficient as if computed in twice the working precision and
// rounded once: a residual near the rounding of p itself (an exact divisor,
// the divisor of identical operands made monic) comes out as it is, not as the
// round-off of its own computation.
VectorXd AccurateResidual(const VectorXd& p, const VectorXd& c, const VectorXd& d) {
  VectorXd sum = p;
  VectorXd low = VectorXd::Zero(p.size());
  SubtractProducts(c.data(), c.size(), d.data(), d.size(), sum.data(), low.data(), p.size());
  sum += low;
  return sum;
}

// |p - c d| / |p| for the least-squares cofactor c; 0 for p = 0. With p and d
// scaled by powers of two only (a division by the norm would round them, and
// the distance of an exact divisor would be that rounding), the cofactor
// refined once against the accurate residual, so that the figure is the
// distance itself to about one rounding, however small it is.
double Distance(const VectorXd& p, const VectorXd& d) {
  if (IsZero(p)) {
    return 0.0;
  }
  const VectorXd unitP = PowerOfTwoScaled(p);
  const VectorXd unitD = PowerOfTwoScaled(d);
  const ConvolutionQR qr(unitD, unitP.size() - unitD.size() + 1);
  VectorXd cofactor = qr.Solve(unitP);
  cofactor += qr.Solve(AccurateResidual(unitP, cofactor, unitD));
  return AccurateResidual(unitP, cofactor, unitD).stableNorm() / unitP.norm();
}

}  // namespace

// The Sylvester matrix S_1 = [C(a) | C(b)] of (v, w) -> a v + b w, v of n and
// w of m coefficients, with its columns ordered so that the subresultant
// matrix S_k (v of n - k + 1, w of m - k + 1 coefficients) is its leading
// m + n - 2k + 2 columns. S_k's null vectors are the pairs (b / d, -a / d) for
// common divisors d of degree k or more, so it turns singular exactly where
// the operands share a divisor of degree k; and one QR decomposition of S_1
// holds the triangular factors of every S_k as leading blocks (Zeng 2011
// updates the decomposition from one k to the next to the same end). The
// buffers grow to the largest operands seen and are then reused.
struct NumericalGcdWorkspace::Buffers {
  // S_1, then its QR factors in place; R's tiny diagonal entries lifted.
  std::vector<double> storage;
  Index size = 0;
  // For each column: the shift of a (>= 0) or of b (-1 - shift).
  std::vector<Index> columns;
  // What the lifting added to each diagonal entry of R.
  VectorXd lift;
  // S_1 is decomposed panel by panel as far as its leading columns are
  // needed: the columns before `factorised` hold their final R and
  // reflectors, those from it on S_1's own entries. Each panel's reflectors
  // are kept for the columns to its right that are decomposed later; below
  // its bottom row, every column of the panel and before it is zero.
  std::vector<Index> panelBottoms;
  std::deque<Eigen::HouseholderQR<Eigen::Ref<MatrixXd>>> reflectors;
  Index factorised = 0;
  // One set for each thread that tries degrees at once, so that threads share
  // only what they read (R, lift, columns).
  struct Scratch {
    // Inverse iteration: the current vector, a product, the next vector.
    VectorXd x, y, z;
    // Refinement: the divisor's reduced system, and a copy of it for a QR
    // decomposition in place. Up to 160 KB each at degree 100: allocated and
    // freed at every step, they made the allocator hand its memory back to
    // the system and fault it in again, a fifth of the time of a call.
    std::vector<double> system, decomposed;
    // A step's other larger parts, kept for the same reason: Q^T C(u) and
    // Q^T C(v) by rows, the reduced system's Gram matrix and the copy of it
    // that a solve factorises, the normal equations' Toeplitz and reduced
    // matrices and their two cross terms, and the start's Gram matrix. With
    // them allocated at each step the allocator still gave memory back about
    // once a degree (87 times in a call on a noisy pair of degree 100, one
    // now), and the noisy families took a tenth to a sixth longer on one core.
    std::vector<double> eliminated[2], gram, factorised, toeplitz, normal, cross[2], start;
  };
  std::vector<Scratch> scratch;
  // At most this many threads for one call; 0 for as many as the process may
  // run on, up to kDefaultThreads.
  unsigned threads = 0;
  // The threads beside the calling one; last, so that they stop before the
  // buffers they read go.
  WorkerPool workers;

  MatrixMap R() { return MatrixMap(storage.data(), size, size); }
  Eigen::Map<const MatrixXd> R() const {
    return Eigen::Map<const MatrixXd>(storage.data(), size, size);
  }
};

NumericalGcdWorkspace::NumericalGcdWorkspace() : buffers_(std::make_unique<Buffers>()) {}
NumericalGcdWorkspace::~NumericalGcdWorkspace() = default;
NumericalGcdWorkspace::NumericalGcdWorkspace(NumericalGcdWorkspace&&) noexcept = default;
NumericalGcdWorkspace& NumericalGcdWorkspace::operator=(NumericalGcdWorkspace&&) noexcept = default;

void NumericalGcdWorkspace::SetThreads(unsigned count) {
  buffers_->threads = count;
}

namespace {

using Buffers = NumericalGcdWorkspace::Buffers;
using Scratch = Buffers::Scratch;

// The noisy pairs of degree 100 try 20 to 40 degrees above kDeflatedDegrees
// before the answer, each about a millisecond; the workers are kept between
// calls, so those beyond the degrees a call needs only wait.
constexpr unsigned kDefaultThreads = 8;

// The columns of a panel of S_1's decomposition.
constexpr Index kPanel = 32;

// The processors this process may run on (its affinity, which
// hardware_concurrency does not see), at least 1.
unsigned UsableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
  }
#endif
  return std::max(std::thread::hardware_concurrency(), 1u);
}

unsigned ThreadCount(const Buffers& w) {
  return w.threads > 0 ? w.threads : std::min(UsableProcessors(), kDefaultThreads);
}

// The workspace, for a refinement that runs alone on the calling thread and
// may share its steps' parts with the workers; null where there are none.
Buffers* Alone(Buffers& w) {
  return ThreadCount(w) > 1 ? &w : nullptr;
}

// A rows x cols matrix over `buffer`, which grows when needed and is kept;
// stored by columns (MatrixMap) or by rows (RowMatrixMap).
template <typename Map = MatrixMap>
Map Grown(std::vector<double>& buffer, Index rows, Index cols) {
  const auto size = static_cast<std::size_t>(rows * cols);
  if (buffer.size() < size) {
    buffer.resize(size);
  }
  return Map(buffer.data(), rows, cols);
}

void Reserve(VectorXd& v, Index size) {
  if (v.size() < size) {
    v.resize(size);
  }
}

void SideBySide(Buffers& w, std::size_t count,
                const std::function<void(std::size_t, Scratch&)>& task);

// The columns from ... to - 1 of S_1, rows of the panel, times the adjoint of
// the panel's Q: the bulk of the decomposition (five sixths of it at
// 100/100), so it is split into slices of columns side by side on the
// workers. A column's arithmetic is its own whatever the
// slice, provided the slices begin a multiple of kSliceColumns after the
// panel: the products process columns in groups of up to that many counted
// from the block's first. So a column decomposed later, in a block of its
// own, comes out as it would have with all the columns at once.
void UpdateRight(Buffers& w, std::size_t panel, Index from, Index to) {
  constexpr Index kSliceColumns = 8;
  // Below this many multiplications a slice costs less than handing it over.
  constexpr Index kWorthSplitting = 1 << 17;
  const Eigen::HouseholderQR<Eigen::Ref<MatrixXd>>& qr = w.reflectors[panel];
  const Index first = static_cast<Index>(panel) * kPanel;
  MatrixMap s = w.R();
  const Index columns = to - from;
  const Index rows = w.panelBottoms[panel] - first;
  const auto update = [&](Index begin, Index end) {
    if (end > begin) {
      s.block(first, begin, rows, end - begin).applyOnTheLeft(qr.householderQ().adjoint());
    }
  };
  const Index parts =
      std::min<Index>({static_cast<Index>(ThreadCount(w)), static_cast<Index>(w.scratch.size()),
                       (columns + kSliceColumns - 1) / kSliceColumns});
  if (parts <= 1 || rows * columns * qr.matrixQR().cols() < kWorthSplitting) {
    update(from, to);
    return;
  }
  const Index width =
      ((columns + parts - 1) / parts + kSliceColumns - 1) / kSliceColumns * kSliceColumns;
  const Index slices = (columns + width - 1) / width;
  SideBySide(w, static_cast<std::size_t>(slices), [&](std::size_t i, Scratch&) {
    const Index begin = from + static_cast<Index>(i) * width;
    update(begin, std::min(to, begin + width));
  });
}

// Sets up S_1 for a, b at unit norm; FactorisedUpTo decomposes it.
void SetUpSylvester(Buffers& w, const VectorXd& a, const VectorXd& b) {
  const Index m = a.size() - 1;
  const Index n = b.size() - 1;
  const Index top = std::min(m, n);
  // The last call's reflectors refer to the storage, which may move below.
  w.reflectors.clear();
  w.columns.clear();
  for (Index j = 0; j <= n - top; ++j) {
    w.columns.push_back(j);
  }
  for (Index j = 0; j <= m - top; ++j) {
    w.columns.push_back(-1 - j);
  }
  for (Index k = top - 1; k >= 1; --k) {
    w.columns.push_back(n - k);
    w.columns.push_back(-1 - (m - k));
  }
  w.size = m + n;
  if (w.storage.size() < static_cast<std::size_t>(w.size * w.size)) {
    w.storage.resize(static_cast<std::size_t>(w.size * w.size));
  }
  Reserve(w.lift, w.size);
  if (w.scratch.size() < ThreadCount(w)) {
    w.scratch.resize(ThreadCount(w));
  }
  for (Scratch& s : w.scratch) {
    Reserve(s.x, w.size);
    Reserve(s.y, w.size);
    Reserve(s.z, w.size);
  }
  MatrixMap s = w.R();
  s.setZero();
  for (Index i = 0; i < w.size; ++i) {
    const Index c = w.columns[static_cast<std::size_t>(i)];
    if (c >= 0) {
      s.col(i).segment(c, a.size()) = a;
    } else {
      s.col(i).segment(-1 - c, b.size()) = b;
    }
  }
  // The columns' shifts grow with their index, so a panel of leading columns
  // reaches only so far down, and neither its reflectors nor their products
  // with the columns to its right need the rows below: decomposed panel by
  // panel, S_1 costs about half of one dense decomposition.
  w.panelBottoms.clear();
  Index reach = 0;  // below it, every column so far is zero
  for (Index first = 0; first < w.size; first += kPanel) {
    const Index last = std::min(w.size, first + kPanel);
    for (Index i = first; i < last; ++i) {
      const Index c = w.columns[static_cast<std::size_t>(i)];
      reach = std::max(reach, c >= 0 ? c + a.size() : -1 - c + b.size());
    }
    w.panelBottoms.push_back(std::min(w.size, std::max(last, reach)));
  }
  w.factorised = 0;
}

// Decomposes S_1 at least as far as its leading `columns` (so R_k for S_k of
// that many columns is there), on the calling thread and the workers; never
// while threads try degrees, which read R. Only the leading columns that the
// calculation reads are decomposed: on the noisy pairs of degree 100, those
// of the degrees down to about 37, about two fifths of the whole
// decomposition's work. Diagonal entries of R below eps |S_1| are lifted to
// it so that a singular R still gives inverse iteration a finite direction;
// the estimates of singular values take the lifting off again.
void FactorisedUpTo(Buffers& w, Index columns) {
  const Index from = w.factorised;
  if (from >= columns) {
    return;
  }
  const Index to = std::min(w.size, (columns + kPanel - 1) / kPanel * kPanel);
  MatrixMap s = w.R();
  // The new columns take the panels before them first, in their order.
  for (std::size_t p = 0; p < w.reflectors.size(); ++p) {
    UpdateRight(w, p, from, to);
  }
  // |S_1|_F^2 = n |a|^2 + m |b|^2 = m + n, which R keeps.
  const double floor = kEps * std::sqrt(static_cast<double>(w.size));
  for (Index first = from; first < to; first += kPanel) {
    const std::size_t p = w.reflectors.size();
    const Index last = std::min(w.size, first + kPanel);
    const Index bottom = w.panelBottoms[p];
    Eigen::Ref<MatrixXd> panel(s.block(first, first, bottom - first, last - first));
    w.reflectors.emplace_back(panel);
    UpdateRight(w, p, last, to);
    for (Index i = first; i < last; ++i) {
      const double d = s(i, i);
      w.lift(i) = 0.0;
      if (!(std::fabs(d) >= floor)) {
        const double lifted = d < 0.0 ? -floor : floor;
        w.lift(i) = lifted - d;
        s(i, i) = lifted;
      }
    }
  }
  w.factorised = to;
}

Index Columns(const VectorXd& a, const VectorXd& b, Index k) {
  return a.size() + b.size() - 2 * k;
}

// |R_k x| for the leading `columns` of x, R_k as factorised (lifting undone).
double NormOfR(const Buffers& w, Scratch& s, Index columns, const VectorXd& x) {
  const auto r = w.R().topLeftCorner(columns, columns);
  s.y.head(columns).noalias() = r.triangularView<Eigen::Upper>() * x.head(columns);
  s.y.head(columns) -= w.lift.head(columns).cwiseProduct(x.head(columns));
  return s.y.head(columns).norm();
}

// Inverse iteration on R_k^T R_k, as in Zeng 2011, from a fixed start that no
// structured null vector is orthogonal to (a small linear congruential
// sequence); each estimate |R_k x| is an upper bound on the smallest singular
// value, kept with its vector in s.x. Stops once an iteration lowers it by
// less than one part in a thousand (`settled`), or after `iterations`.
double SmallestSingular(const Buffers& w, Scratch& s, Index columns, int iterations,
                        bool& settled) {
  auto x = s.x.head(columns);
  std::uint32_t state = 12345u;
  for (Index i = 0; i < columns; ++i) {
    state = state * 1664525u + 1013904223u;
    x(i) = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
  x.normalize();
  const auto r = w.R().topLeftCorner(columns, columns);
  double sigma = NormOfR(w, s, columns, s.x);
  settled = false;
  for (int it = 0; it < iterations && !settled; ++it) {
    auto z = s.z.head(columns);
    z = x;
    r.triangularView<Eigen::Upper>().transpose().solveInPlace(z);
    r.triangularView<Eigen::Upper>().solveInPlace(z);
    const double size = z.norm();
    if (!(size > 0.0) || !std::isfinite(size)) {
      settled = true;
      break;
    }
    z /= size;
    const double next = NormOfR(w, s, columns, s.z);
    settled = !(next < sigma * (1.0 - 1e-3));
    if (next < sigma) {
      x = z;
      sigma = next;
    }
  }
  return sigma;
}

// The most S_k's smallest singular value can be for a and b at unit norm
// within the tolerance of a pair with a common divisor of degree k (below).
double SingularThreshold(const Buffers& w, Index columns, double tolerance) {
  return (tolerance + 8.0 * kEps * static_cast<double>(w.size)) *
         std::sqrt(static_cast<double>(columns));
}

// Whether S_k may be within reach of a pair with a common divisor of degree
// k, for a and b at unit norm: such a pair within the tolerance moves S_k by
// at most sqrt(columns) times the tolerance in the 2-norm (each column
// carries a shifted copy of one of the operands), plus the rounding of the QR
// decomposition, so S_k's smallest singular value is then at most that. An
// estimate that has not settled counts as small enough: only a degree that
// certainly has no such pair is passed over.
bool MayBeSingular(Buffers& w, Index columns, double tolerance) {
  FactorisedUpTo(w, columns);
  const double threshold = SingularThreshold(w, columns, tolerance);
  // A triangular matrix's smallest singular value is at most its smallest
  // diagonal entry; iterate only when that does not already settle it.
  const auto diagonal = w.R().diagonal().head(columns) - w.lift.head(columns);
  if (diagonal.cwiseAbs().minCoeff() <= threshold) {
    return true;
  }
  bool settled = false;
  return SmallestSingular(w, w.scratch.front(), columns, 40, settled) <= threshold || !settled;
}

// Whether S_k's smallest singular value lies far below what MayBeSingular
// allows: then S_k is singular in all but the rounding, and k is most likely
// the answer. Over 768 noisy pairs of degree 100, 392 of the 396 whose
// highest such k was the answer had it below a hundredth of that bound (the
// others below a quarter), the 372 others at 0.16 of it or more. A choice of
// timing only: the answer is the same either way.
bool ClearlySingular(Buffers& w, Index columns, double tolerance) {
  FactorisedUpTo(w, columns);
  bool settled = false;
  return SmallestSingular(w, w.scratch.front(), columns, 12, settled) <=
         0.03 * SingularThreshold(w, columns, tolerance);
}

struct Factors {
  VectorXd d;
  VectorXd u;
  VectorXd v;
  // max(|u d - a|, |v d - b|) once refined: at a stationary point u and v are
  // the least-squares cofactors of d, and these the distances that Accept
  // measures; where the refinement stopped short of one, Accept's may be
  // several times smaller.
  double fit = 0.0;
};

// [r d - 1; u d - a; v d - b]: the normalising row keeps d from drifting
// along its own direction, so the Jacobian has full column rank.
VectorXd Residual(const Factors& f, const VectorXd& r, const VectorXd& a, const VectorXd& b) {
  VectorXd res(1 + a.size() + b.size());
  res << r.dot(f.d) - 1.0, -AccurateResidual(a, f.u, f.d), -AccurateResidual(b, f.v, f.d);
  return res;
}

// max(|u d - a|, |v d - b|) from the residual.
double Fit(const VectorXd& res, Index sizeA) {
  return std::max(res.segment(1, sizeA).norm(), res.tail(res.size() - 1 - sizeA).norm());
}

// One operand's rows of the Gauss-Newton system with its cofactor's unknowns
// eliminated: with C(d) = QR, the rows of Q^T [C(u) C(d)] below R hold only
// the divisor's unknowns, and R then gives the cofactor's step from the
// divisor's. The two cofactors share no row, so this solves the whole system
// at a fraction of a dense QR decomposition of it.
struct Eliminated {
  const ConvolutionQR& qr;  // of C(d), shared by both operands
  Index columns;            // the cofactor's coefficients: qr's leading part
  // Q^T C(u), stored by rows above kRowReflectorsAbove (in the scratch
  // buffer that Eliminate was given), by columns up to it.
  RowMatrixMap byRows{nullptr, 0, 0};
  MatrixXd byColumns;
  VectorXd residual;  // Q^T (u d - p)

  bool ByRows() const { return byRows.size() > 0; }
};

Eliminated Eliminate(const ConvolutionQR& qr, const VectorXd& d, const VectorXd& u,
                     const VectorXd& residual, std::vector<double>& buffer) {
  const bool byRows = d.size() - 1 > kRowReflectorsAbove;
  Eliminated e{qr,
               u.size(),
               byRows ? Grown<RowMatrixMap>(buffer, u.size() + d.size() - 1, d.size())
                      : RowMatrixMap(nullptr, 0, 0),
               {},
               residual};
  if (byRows) {
    FillConvolution(e.byRows, u);
    qr.ApplyQTransposeToRows(e.byRows, e.columns);
  } else {
    e.byColumns = Convolution(u, d.size());
    qr.ApplyQTranspose(e.byColumns, e.columns);
  }
  qr.ApplyQTranspose(e.residual, e.columns);
  return e;
}

VectorXd CofactorStep(const Eliminated& e, const VectorXd& divisorStep) {
  const Index n = e.columns;
  const VectorXd right = e.ByRows() ? VectorXd(e.byRows.topRows(n) * divisorStep)
                                    : VectorXd(e.byColumns.topRows(n) * divisorStep);
  return e.qr.SolveR(e.residual.head(n) - right, n);
}

// The divisor's rows of an elimination: those below its cofactor's.
template <typename Block>
void CopyDivisorRows(const Eliminated& e, Index k, Block to) {
  if (e.ByRows()) {
    to = e.byRows.bottomRows(k);
  } else {
    to = e.byColumns.bottomRows(k);
  }
}

// Sum over t of p_t q_(t + lag): the entry (i, j) of C(p)^T C(q) at
// lag = i - j, for convolution matrices of the same number of rows, and
// the entry i of C(p)^T y at lag = i.
double Correlation(const VectorXd& p, const VectorXd& q, Index lag) {
  const Index low = std::max<Index>(0, -lag);
  const Index high = std::min<Index>(p.size(), q.size() - lag);
  return high > low ? p.segment(low, high - low).dot(q.segment(low + lag, high - low)) : 0.0;
}

// Correlation(p, q, lag) for lag = 0 ... count - 1.
VectorXd Correlations(const VectorXd& p, const VectorXd& q, Index count) {
  VectorXd c(count);
  for (Index lag = 0; lag < count; ++lag) {
    c(lag) = Correlation(p, q, lag);
  }
  return c;
}

// The same Gauss-Newton step from the normal equations, whose blocks are all
// Toeplitz (correlations of d, u and v): the cofactors' blocks, C(d)^T C(d)
// of two sizes, share one Cholesky factor (the smaller is the leading block
// of the larger), and eliminating them leaves a system in the divisor alone.
// Several times cheaper than the QR elimination, and as good while the
// condition is moderate: `reliable` says that the pivots of both factors span
// less than 1e-3 / eps, so that squaring the condition costs the step less
// than a thousandth. False when a factor fails.
bool NormalStep(Scratch& s, const Factors& f, const VectorXd& r, const VectorXd& res, Index sizeA,
                Factors& step, bool& reliable) {
  const Index kd = f.d.size();
  const Index top = std::max(f.u.size(), f.v.size());
  const VectorXd ofD = Correlations(f.d, f.d, top);
  MatrixMap t = Grown(s.toeplitz, top, top);
  for (Index i = 0; i < top; ++i) {
    for (Index j = 0; j < top; ++j) {
      t(i, j) = ofD(std::abs(i - j));
    }
  }
  const Eigen::LLT<Eigen::Ref<MatrixXd>> llt(t);  // in place
  if (llt.info() != Eigen::Success) {
    return false;
  }
  MatrixMap reduced = Grown(s.normal, kd, kd);
  VectorXd gradient(kd);
  const VectorXd fa = res.segment(1, sizeA);
  const VectorXd fb = res.tail(res.size() - 1 - sizeA);
  const VectorXd ofCofactors = Correlations(f.u, f.u, kd) + Correlations(f.v, f.v, kd);
  for (Index i = 0; i < kd; ++i) {
    for (Index j = 0; j < kd; ++j) {
      reduced(i, j) = r(i) * r(j) + ofCofactors(std::abs(i - j));
    }
    gradient(i) = r(i) * res(0) + Correlation(f.u, fa, i) + Correlation(f.v, fb, i);
  }
  struct Side {
    const VectorXd* cofactor;
    const VectorXd* residual;
    std::vector<double>* x;  // L^-1 C(d)^T C(cofactor), p x kd
    VectorXd y;
  };
  Side sides[] = {{&f.u, &fa, &s.cross[0], {}}, {&f.v, &fb, &s.cross[1], {}}};
  for (Side& side : sides) {
    const Index p = side.cofactor->size();
    // Correlation(d, cofactor, j - i) for j - i from 1 - kd to p - 1.
    VectorXd lags(p + kd - 1);
    for (Index lag = 1 - kd; lag < p; ++lag) {
      lags(lag + kd - 1) = Correlation(f.d, *side.cofactor, lag);
    }
    MatrixMap cross = Grown(*side.x, p, kd);
    side.y.resize(p);
    for (Index j = 0; j < p; ++j) {
      for (Index i = 0; i < kd; ++i) {
        cross(j, i) = lags(j - i + kd - 1);
      }
      side.y(j) = Correlation(f.d, *side.residual, j);
    }
    const auto l = llt.matrixLLT().topLeftCorner(p, p).triangularView<Eigen::Lower>();
    l.solveInPlace(cross);
    l.solveInPlace(side.y);
    if (kd - 1 > kRowReflectorsAbove) {
      // Only the lower triangle, which is all that the LDLT reads: half the
      // product, and the same bits, both being the blocked kernel at these
      // sizes. Below, the full product is the small one's own loop, and the
      // answers there move with its last bits.
      reduced.selfadjointView<Eigen::Lower>().rankUpdate(cross.transpose(), -1.0);
    } else {
      reduced.noalias() -= cross.transpose() * cross;
    }
    gradient.noalias() -= cross.transpose() * side.y;
  }
  const Eigen::LDLT<Eigen::Ref<MatrixXd>> ldlt(reduced);  // in place: no copy to allocate
  step.d = ldlt.solve(gradient);
  if (!step.d.allFinite()) {
    return false;
  }
  const VectorXd pivots = ldlt.vectorD().cwiseAbs();
  const VectorXd diagonal = llt.matrixLLT().diagonal().cwiseAbs2();
  const double limit = 1e-3 / kEps;
  reliable = pivots.minCoeff() * limit > pivots.maxCoeff() &&
             diagonal.minCoeff() * limit > diagonal.maxCoeff();
  for (Side& side : sides) {
    const Index p = side.cofactor->size();
    VectorXd c = side.y - MatrixMap(side.x->data(), p, kd) * step.d;
    llt.matrixLLT().topLeftCorner(p, p).triangularView<Eigen::Lower>().transpose().solveInPlace(c);
    (side.cofactor == &f.u ? step.u : step.v) = std::move(c);
  }
  return step.u.allFinite() && step.v.allFinite();
}

// The least-squares solution of J x = y, or of [J; damping I] x = [y; 0],
// for the reduced system J of the divisor's step (1 + 2k rows, k + 1
// columns). Its Gram matrix J^T J costs a fraction of a QR decomposition of J
// (a sixth at degree 60, a fifth at 85, where each step of a refinement spends
// most of its time here), and one serves every damping. It is used while its
// Cholesky pivots span less than 1e-3 / eps, so that squaring J's condition
// costs the step less than a thousandth; J's QR decomposition otherwise, in
// `spare`. Stored by rows (above kRowReflectorsAbove), both are computed by
// the row loops of Reflectors.h.
template <typename Map>
class ReducedSystem {
  static constexpr bool kByRows = Map::IsRowMajor;

 public:
  // The Gram matrix goes into `gram`; a solve by QR decomposition copies J
  // into `spare`.
  ReducedSystem(const Map& j, const VectorXd& y, std::vector<double>& gram,
                std::vector<double>& spare)
      : j_(j),
        y_(y),
        spare_(spare),
        gram_(Grown(gram, j.cols(), j.cols())),
        right_(j.transpose() * y) {
    gram_.setZero();
    if constexpr (kByRows) {
      // Row by row into the upper triangle, which is the lower one of the
      // Gram matrix stored by rows, then mirrored.
      const Index n = j.cols();
      AddGramOfRows(j.data(), j.outerStride(), j.rows(), n, gram_.data());
      for (Index c = 0; c < n; ++c) {
        for (Index r = c + 1; r < n; ++r) {
          gram_(r, c) = gram_(c, r);
        }
      }
    } else {
      gram_.template selfadjointView<Eigen::Lower>().rankUpdate(j.transpose());
    }
  }

  // Factorises a copy of the Gram matrix in `factorised`, which is the
  // caller's own where solves run side by side.
  VectorXd Solve(double damping, std::vector<double>& factorised) const {
    MatrixMap g = Grown(factorised, gram_.rows(), gram_.cols());
    g = gram_;
    g.diagonal().array() += damping * damping;
    const Eigen::LLT<Eigen::Ref<MatrixXd>, Eigen::Lower> llt(g);  // in place
    if (llt.info() == Eigen::Success) {
      const VectorXd pivots = llt.matrixLLT().diagonal().cwiseAbs2();
      if (pivots.minCoeff() * (1e-3 / kEps) > pivots.maxCoeff()) {
        VectorXd x = llt.solve(right_);
        if (x.allFinite()) {
          return x;
        }
      }
    }
    if (damping == 0.0) {
      if constexpr (kByRows) {
        RowMatrixMap copy = Grown<RowMatrixMap>(spare_, j_.rows(), j_.cols());
        copy = j_;
        VectorXd tau(j_.cols());
        VectorXd work(2 * j_.cols());
        DecomposeRows(copy, tau.data(), work.data());
        return SolveDecomposedRows(copy, tau.data(), y_);
      } else {
        MatrixMap copy = Grown(spare_, j_.rows(), j_.cols());
        copy = j_;
        return Eigen::HouseholderQR<Eigen::Ref<MatrixXd>>(copy).solve(y_);
      }
    }
    MatrixXd augmented(j_.rows() + j_.cols(), j_.cols());
    augmented << j_, damping * MatrixXd::Identity(j_.cols(), j_.cols());
    VectorXd extended = VectorXd::Zero(augmented.rows());
    extended.head(y_.size()) = y_;
    return augmented.householderQr().solve(extended);
  }

 private:
  Map j_;
  const VectorXd& y_;
  std::vector<double>& spare_;
  MatrixMap gram_;
  VectorXd right_;
};

// Gauss-Newton refinement of (d, u, v) with a normalising row: Zeng 2011. It
// goes on while the residual still falls by a tenth or more a step: near a
// multiple root the iteration converges linearly, not quadratically, and a
// few more steps reach what the first ones only approach. Each step is taken
// from the normal equations when that lowers the residual so much or when
// they are well enough conditioned to tell as much as QR would, from the QR
// elimination otherwise.
//
// While the fit is above `dampAbove`, Levenberg-Marquardt steps follow where
// the plain one does not lower the residual by a tenth: where a cofactor
// nearly shares a root with the divisor (a multiple root among real roots a
// few units apart), [C(u) C(d)] is nearly singular and the Gauss-Newton step
// runs far along that direction and raises the residual from every start; a
// step that keeps the divisor's move short goes on. The dampings rise by
// tenths, the first that lowers the residual by a tenth taken, from 1e-6 and,
// up to kDeflatedDegrees, from 1e-9: there a damping of 1e-6 may already stop
// the divisor's moves along the directions that it needs, so that each step
// gains too little to go on (4 of 768 pairs with a multiple root among
// real-rooted cofactors stopped 1 to 3 degrees short so, 1 with 1e-9; a factor
// of degree 5 with roots over 1e-4 ... 1e4 came back at 4). Above, the lower
// dampings cost noisy pairs of degree 100 up to half their time again and
// gained nothing. Each damping costs one
// small QR decomposition beside the elimination it shares, so only the low
// degrees, where the starts are worth it, take them, and only while the fit
// is still short of the tolerance (a converged refinement would try them all
// in vain on its last step).
//
// `needed`, when given, is asked before each step; once it says no, the
// refinement stops where it is, and its result is not to be used.
//
// `alone`, when given, says that the refinement runs on the calling thread
// with the workers idle: each step then computes the normal equations' step
// and the two cofactors' eliminations side by side, and tries every damping
// at once, taking the first that the loop over them in order would have
// taken, so the result is the same bit for bit. On noisy pairs of degree 100
// the damped refinement after the degrees are tried is most often one alone,
// on the call's critical path: on seven cores this took 10 to 15 % off the
// pairs at noise 1e-6 where it mattered most, 2 to 3 % off the noisy
// families' sums. At degree 16 and below, waking the workers cost more than
// it gained.
Factors Refine(Scratch& s, Factors f, const VectorXd& a, const VectorXd& b,
               double dampAbove = std::numeric_limits<double>::infinity(),
               const std::function<bool()>& needed = {}, Buffers* alone = nullptr) {
  const Index kd = f.d.size();
  const Index k = kd - 1;
  const double lowestDamping = k <= kDeflatedDegrees ? 1e-9 : 1e-6;
  const VectorXd r = f.d / f.d.squaredNorm();
  VectorXd res = Residual(f, r, a, b);
  double best = res.norm();
  for (int it = 0; it < 40 && best > 0.0; ++it) {
    if (needed && !needed()) {
      break;
    }
    const bool damped = Fit(res, a.size()) > dampAbove;
    Factors step;
    Factors next;
    VectorXd nextRes;
    double size = std::numeric_limits<double>::infinity();
    bool reliable = false;
    const auto normal = [&] {
      if (NormalStep(s, f, r, res, a.size(), step, reliable)) {
        next = Factors{f.d - step.d, f.u - step.u, f.v - step.v};
        nextRes = Residual(next, r, a, b);
        size = nextRes.norm();
      }
    };
    // C(d)'s QR factors (one copy for each operand where they are computed
    // side by side) and Q^T applied to each operand's rows.
    std::optional<ConvolutionQR> byD[2];
    std::optional<Eliminated> eliminated[2];
    const auto eliminate = [&](std::size_t i, const ConvolutionQR& qr) {
      eliminated[i].emplace(i == 0
                                ? Eliminate(qr, f.d, f.u, res.segment(1, a.size()), s.eliminated[0])
                                : Eliminate(qr, f.d, f.v, res.tail(b.size()), s.eliminated[1]));
    };
    const Index cofactorColumns = std::max(f.u.size(), f.v.size());
    if (alone != nullptr) {
      // The normal equations' step beside the QR elimination's parts, which
      // it most often does not make unnecessary.
      SideBySide(*alone, 3, [&](std::size_t i, Scratch&) {
        if (i == 0) {
          normal();
        } else {
          eliminate(i - 1, byD[i - 1].emplace(f.d, cofactorColumns));
        }
      });
    } else {
      normal();
    }
    if (!(size <= 0.9 * best) && (!reliable || damped)) {
      if (needed && !needed()) {
        break;
      }
      if (alone == nullptr) {
        const ConvolutionQR& qr = byD[0].emplace(f.d, cofactorColumns);
        eliminate(0, qr);
        eliminate(1, qr);
      }
      const Eliminated& ea = *eliminated[0];
      const Eliminated& eb = *eliminated[1];
      // The reduced system in the divisor alone: the normalising row and each
      // operand's rows below its cofactor's.
      VectorXd rhs(1 + 2 * k);
      rhs << res(0), ea.residual.tail(k), eb.residual.tail(k);
      const auto fill = [&](auto& reduced) {
        reduced.topRows(1) = r.transpose();
        CopyDivisorRows(ea, k, reduced.middleRows(1, k));
        CopyDivisorRows(eb, k, reduced.middleRows(1 + k, k));
      };
      // Stored by rows where the eliminations are (above kRowReflectorsAbove).
      std::optional<ReducedSystem<MatrixMap>> byColumns;
      std::optional<ReducedSystem<RowMatrixMap>> byRows;
      if (ea.ByRows()) {
        RowMatrixMap reduced = Grown<RowMatrixMap>(s.system, 1 + 2 * k, kd);
        fill(reduced);
        byRows.emplace(reduced, rhs, s.gram, s.decomposed);
      } else {
        MatrixMap reduced = Grown(s.system, 1 + 2 * k, kd);
        fill(reduced);
        byColumns.emplace(reduced, rhs, s.gram, s.decomposed);
      }
      const auto solve = [&](double damping, Scratch& own) {
        return byRows ? byRows->Solve(damping, own.factorised)
                      : byColumns->Solve(damping, own.factorised);
      };
      // The step from it, its length weighed by `damping` (0: plain
      // Gauss-Newton); kept if it does better.
      struct Trial {
        Factors f;
        VectorXd res;
        double size = 0.0;
      };
      const auto trial = [&](double damping, Scratch& own) {
        const VectorXd dd = solve(damping, own);
        Trial t{{f.d - dd, f.u - CofactorStep(ea, dd), f.v - CofactorStep(eb, dd)}, {}, 0.0};
        t.res = Residual(t.f, r, a, b);
        t.size = t.res.norm();
        return t;
      };
      const auto keep = [&](Trial&& t) {
        if (!(t.size >= size)) {
          next = std::move(t.f);
          nextRes = std::move(t.res);
          size = t.size;
        }
      };
      keep(trial(0.0, s));
      if (damped && !(size <= 0.9 * best)) {
        std::vector<double> dampings;
        for (double damping = lowestDamping; damping <= 1.0; damping *= 10.0) {
          dampings.push_back(damping);
        }
        std::vector<Trial> tried;
        if (alone != nullptr) {
          tried.resize(dampings.size());
          SideBySide(*alone, dampings.size(),
                     [&](std::size_t i, Scratch& own) { tried[i] = trial(dampings[i], own); });
        }
        for (std::size_t i = 0; i < dampings.size() && !(size <= 0.9 * best); ++i) {
          keep(alone != nullptr ? std::move(tried[i]) : trial(dampings[i], s));
        }
      }
    }
    if (!(size < best)) {
      break;
    }
    const bool slow = size > 0.9 * best;
    f = std::move(next);
    res = std::move(nextRes);
    best = size;
    if (slow) {
      break;
    }
  }
  f.fit = Fit(res, a.size());
  return f;
}

// The cofactors from S_k's null vector, the divisor from them by least squares.
// S_k's columns must have been decomposed (FactorisedUpTo).
Factors Start(const Buffers& w, Scratch& s, Index k, const VectorXd& a, const VectorXd& b) {
  const Index m = a.size() - 1;
  const Index n = b.size() - 1;
  const Index columns = Columns(a, b, k);
  bool settled = false;
  SmallestSingular(w, s, columns, 12, settled);
  Factors f;
  f.v = VectorXd(n - k + 1);
  f.u = VectorXd(m - k + 1);
  for (Index i = 0; i < columns; ++i) {
    const Index c = w.columns[static_cast<std::size_t>(i)];
    if (c >= 0) {
      f.v(c) = s.x(i);
    } else {
      f.u(-1 - c) = -s.x(i);
    }
  }
  // The normal equations of [C(u); C(v)] d = [a; b]: C(u)^T C(u) holds only
  // whole shifts of u, so it is the Toeplitz matrix of u's autocorrelation,
  // and the system costs (k + 1)^3 / 3 instead of a QR decomposition of
  // m + n + 2 rows. Squaring the condition costs nothing that the refinement
  // does not take back: this is only its start.
  VectorXd correlation = VectorXd::Zero(k + 1);
  for (const VectorXd* c : {&f.u, &f.v}) {
    for (Index lag = 0; lag <= std::min<Index>(k, c->size() - 1); ++lag) {
      correlation(lag) += c->head(c->size() - lag).dot(c->tail(c->size() - lag));
    }
  }
  MatrixMap gram = Grown(s.start, k + 1, k + 1);
  for (Index i = 0; i <= k; ++i) {
    for (Index j = 0; j <= k; ++j) {
      gram(i, j) = correlation(std::abs(i - j));
    }
  }
  VectorXd rhs = VectorXd::Zero(k + 1);
  for (Index i = 0; i <= k; ++i) {
    rhs(i) = f.u.dot(a.segment(i, f.u.size())) + f.v.dot(b.segment(i, f.v.size()));
  }
  f.d = Eigen::LDLT<Eigen::Ref<MatrixXd>>(gram).solve(rhs);  // in place
  return f;
}

// task(i, scratch) for i = 0 ... count - 1, each once, on the calling thread
// and up to count - 1 workers side by side, each part with scratch of its own
// and taking the next task while one is left; what a task throws is thrown
// here, the first in the tasks' order.
void SideBySide(Buffers& w, std::size_t count,
                const std::function<void(std::size_t, Scratch&)>& task) {
  std::vector<std::exception_ptr> errors(count);
  std::atomic<std::size_t> next{0};
  w.workers.Run(std::min<std::size_t>({ThreadCount(w), w.scratch.size(), count}),
                [&](std::size_t part) {
                  for (std::size_t i; (i = next.fetch_add(1)) < count;) {
                    try {
                      task(i, w.scratch[part]);
                    } catch (...) {
                      errors[i] = std::current_exception();
                    }
                  }
                });
  for (const std::exception_ptr& error : errors) {
    if (error) {
      std::rethrow_exception(error);
    }
  }
}

// The roots of p, whose top coefficient is not zero (companion matrix).
std::vector<std::complex<double>> Roots(const VectorXd& p) {
  std::vector<std::complex<double>> roots;
  if (p.size() < 2 || !p.allFinite() || p(p.size() - 1) == 0.0) {
    return roots;
  }
  Eigen::PolynomialSolver<double, Eigen::Dynamic> solver;
  solver.compute(p);
  for (Index i = 0; i < solver.roots().size(); ++i) {
    roots.push_back(solver.roots()(i));
  }
  return roots;
}

// A start from a divisor alone: its cofactors by least squares.
Factors WithCofactors(VectorXd d, const VectorXd& a, const VectorXd& b) {
  const Index k = d.size() - 1;
  Factors f;
  f.u = ConvolutionQR(d, a.size() - k).Solve(a);
  f.v = ConvolutionQR(d, b.size() - k).Solve(b);
  f.d = std::move(d);
  return f;
}

// Where S_{k+1} is nearly singular too, S_k has two small singular values and
// its smallest singular vector may mix the two: its cofactors can then share
// a root that the operands only nearly share, and the divisor lose one that
// they do share. The divisor refined at degree k + 1, which holds both, less
// one of its roots (x - the root's real part, by least squares) is then the
// start, with its cofactors by least squares.
std::vector<Factors> Deflations(const Factors& above, const VectorXd& a, const VectorXd& b) {
  std::vector<Factors> starts;
  const Index k = above.d.size() - 2;
  for (const std::complex<double>& root : Roots(above.d)) {
    if (root.imag() < 0.0 || !std::isfinite(root.real())) {
      continue;
    }
    VectorXd linear(2);
    linear << -root.real(), 1.0;
    starts.push_back(WithCofactors(ConvolutionQR(linear, k + 1).Solve(above.d), a, b));
  }
  return starts;
}

// The other way round: a divisor accepted at degree k below where S_k may
// still be singular may lack a root that the operands share only within the
// tolerance, which its cofactors then nearly share. The divisor times
// (x - r), r midway between the nearest roots of the two cofactors (by
// relative distance, the three nearest pairs), each with its cofactors by
// least squares, are the starts at degree k + 1. Up to kDeflatedDegrees, so
// is the divisor times (x - the real part of one of its own roots), each in
// turn: where the operands share a multiple root that noise has split, the
// divisor accepted below may hold it to a lower multiplicity, while the
// cofactors' nearest roots lie elsewhere (simple roots of the two that happen
// to lie close); with real-rooted cofactors a factor of degree 8 holding a
// sextuple root came back at degree 5 without these. Where both cofactors are
// of degree kDeflatedDegrees or less, the divisor times (x - the real part of
// each of their roots) too, last: with roots over 1e-4 ... 1e4 the operands'
// own small and large roots are lost in the rounding of the others, a root
// that they share may show in one cofactor alone, and a factor of degree 5
// came back at 4 without these. They are many, and they take damped steps
// only where the operands too are of degree kDeflatedDegrees or less
// (`damped` counts the starts that do): damped, they doubled the worst time
// of noisy pairs of degree 20 to 32 (12 ms for 6 at 32) and found nothing
// more there, while up to degree 16 they found one factor more in 1536 pairs
// with roots over 1e-4 ... 1e4, and the worst time of small noisy pairs rose
// from 1.8 to 3.0 ms.
struct Inflated {
  std::vector<Factors> starts;
  std::size_t damped = 0;
};

Inflated Inflations(Buffers& w, const Factors& below, const VectorXd& a, const VectorXd& b) {
  struct Near {
    double distance;
    double root;
  };
  std::vector<Near> near;
  // The two cofactors' roots side by side.
  std::vector<std::complex<double>> ru;
  std::vector<std::complex<double>> rv;
  SideBySide(w, 2, [&](std::size_t i, Scratch&) {
    (i == 0 ? ru : rv) = Roots(i == 0 ? below.u : below.v);
  });
  for (const std::complex<double>& x : ru) {
    for (const std::complex<double>& y : rv) {
      const double size = std::max(std::abs(x), std::abs(y));
      if (size > 0.0 && x.imag() >= 0.0 && y.imag() >= 0.0) {
        near.push_back({std::abs(x - y) / size, 0.5 * (x.real() + y.real())});
      }
    }
  }
  std::sort(near.begin(), near.end(),
            [](const Near& x, const Near& y) { return x.distance < y.distance; });
  Inflated out;
  std::vector<Factors>& starts = out.starts;
  const auto raisedBy = [&](double root) {
    VectorXd linear(2);
    linear << -root, 1.0;
    starts.push_back(WithCofactors(Product(below.d, linear), a, b));
  };
  // Each of `roots` once, a complex pair by its real part.
  const auto raisedByEach = [&](const std::vector<std::complex<double>>& roots) {
    for (const std::complex<double>& root : roots) {
      if (root.imag() >= 0.0 && std::isfinite(root.real())) {
        raisedBy(root.real());
      }
    }
  };
  for (std::size_t i = 0; i < std::min<std::size_t>(3, near.size()); ++i) {
    raisedBy(near[i].root);
  }
  if (below.d.size() - 1 <= kDeflatedDegrees) {
    raisedByEach(Roots(below.d));
  }
  out.damped = starts.size();
  if (std::max(below.u.size(), below.v.size()) - 1 <= kDeflatedDegrees) {
    raisedByEach(ru);
    raisedByEach(rv);
  }
  if (std::max(a.size(), b.size()) - 1 <= kDeflatedDegrees) {
    out.damped = starts.size();
  }
  return out;
}

// d / d[k]; its top is then exactly 1.
bool MakeMonic(const VectorXd& d, Polynom& out) {
  std::vector<double>& c = out.GetCoeffs();
  c.resize(static_cast<std::size_t>(d.size()));
  const double top = d(d.size() - 1);
  for (Index i = 0; i < d.size(); ++i) {
    c[static_cast<std::size_t>(i)] = d(i) / top;
    if (!std::isfinite(c[static_cast<std::size_t>(i)])) {
      return false;
    }
  }
  c.back() = 1.0;
  return true;
}

VectorXd ToVector(const Polynom& p) {
  const std::vector<double>& c = p.GetCoeffs();
  VectorXd v(static_cast<Index>(c.size()));
  for (std::size_t i = 0; i < c.size(); ++i) {
    v(static_cast<Index>(i)) = c[i];
  }
  return v;
}

Polynom ToPolynom(const VectorXd& v) {
  Polynom p;
  p.GetCoeffs().assign(v.data(), v.data() + v.size());
  return p;
}

NumericalGcdResult One() {
  NumericalGcdResult result{Polynom{}, 0.0};
  result.divisor.GetCoeffs() = {1.0};
  return result;
}

// A zero operand against p: p made monic.
NumericalGcdResult MonicOf(const VectorXd& p) {
  NumericalGcdResult result{Polynom{}, 0.0};
  if (!MakeMonic(p, result.divisor)) {
    throw NumericalGcdError(NumericalGcdError::Reason::Overflow);
  }
  result.backwardError = Distance(p, ToVector(result.divisor));
  return result;
}

// Whether the refined divisor may be within the tolerance: its distances
// from the operands are never more than its fit, and seen at most a few
// times less; far beyond the tolerance the measure is not worth its cost.
bool Close(const Factors& f, double tolerance) {
  return f.fit <= 100.0 * tolerance;
}

// The divisor d made monic with its backward error, when that is within the
// tolerance; throws when d is within it but overflows once monic.
bool Accept(const VectorXd& d, const VectorXd& a, const VectorXd& b, double tolerance,
            NumericalGcdResult& result) {
  if (!d.allFinite()) {
    return false;
  }
  if (!MakeMonic(d, result.divisor)) {
    if (std::max(Distance(a, d), Distance(b, d)) <= tolerance) {
      throw NumericalGcdError(NumericalGcdError::Reason::Overflow);
    }
    return false;
  }
  const VectorXd monic = ToVector(result.divisor);
  result.backwardError = std::max(Distance(a, monic), Distance(b, monic));
  return result.backwardError <= tolerance;
}

// A root of a paired with the nearest unpaired root of b, by relative
// distance; complex roots stand for their conjugate pairs.
struct MatchedRoot {
  double distance;
  std::complex<double> root;  // the pair's midpoint
};

// Where S_k's near null space has many dimensions (real roots spread over a
// few units make the operands' coefficients, and so the Sylvester matrices,
// ill-conditioned), its smallest singular vector is no start at all. The
// operands' own roots then are: a root that both share within the tolerance
// is a root of each nearby, even when it is multiple and the noise has split
// it into a cluster. Greedy pairs, nearest first.
std::vector<MatchedRoot> MatchedRoots(std::vector<std::complex<double>> ra,
                                      std::vector<std::complex<double>> rb) {
  std::erase_if(ra, [](const std::complex<double>& z) { return z.imag() < 0.0; });
  std::erase_if(rb, [](const std::complex<double>& z) { return z.imag() < 0.0; });
  std::vector<MatchedRoot> pairs;
  std::vector<std::pair<std::size_t, std::size_t>> indices;
  for (std::size_t i = 0; i < ra.size(); ++i) {
    for (std::size_t j = 0; j < rb.size(); ++j) {
      const double size = std::max(std::abs(ra[i]), std::abs(rb[j]));
      pairs.push_back({size > 0.0 ? std::abs(ra[i] - rb[j]) / size : 0.0, 0.5 * (ra[i] + rb[j])});
      indices.emplace_back(i, j);
    }
  }
  std::vector<std::size_t> order(pairs.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  std::sort(order.begin(), order.end(), [&pairs](std::size_t x, std::size_t y) {
    return pairs[x].distance < pairs[y].distance;
  });
  std::vector<bool> usedA(ra.size(), false);
  std::vector<bool> usedB(rb.size(), false);
  std::vector<MatchedRoot> matched;
  for (const std::size_t p : order) {
    const auto [i, j] = indices[p];
    if (!usedA[i] && !usedB[j]) {
      usedA[i] = true;
      usedB[j] = true;
      matched.push_back(pairs[p]);
    }
  }
  return matched;
}

// Whether a root the companion matrix gave stands for a real one: its
// imaginary part lost in the rounding of its size.
bool IsReal(const std::complex<double>& root) {
  return std::fabs(root.imag()) <= 1e-8 * std::abs(root);
}

// x - root for a real root, the real quadratic of the pair for a complex one.
VectorXd RootFactor(const std::complex<double>& root, bool real) {
  VectorXd factor(real ? 2 : 3);
  if (real) {
    factor << -root.real(), 1.0;
  } else {
    factor << std::norm(root), -2.0 * root.real(), 1.0;
  }
  return factor;
}

// d, of degree `degree`, times the nearest pairs' roots in their order, each
// that still fits within degree k and that `skip` leaves, up to degree k;
// with its cofactors by least squares.
bool WithMatchedRoots(VectorXd d, Index degree, const std::vector<MatchedRoot>& matched, Index k,
                      const std::function<bool(const std::complex<double>&)>& skip,
                      const VectorXd& a, const VectorXd& b, Factors& start) {
  for (const MatchedRoot& m : matched) {
    if (degree == k) {
      break;
    }
    const bool real = IsReal(m.root);
    const Index size = real ? 1 : 2;
    if (degree + size > k || skip(m.root)) {
      continue;
    }
    d = Product(d, RootFactor(m.root, real));
    degree += size;
  }
  if (degree != k) {
    return false;
  }
  start = WithCofactors(std::move(d), a, b);
  return start.d.allFinite();
}

// The divisor of degree k from the nearest pairs (a complex one counts two),
// with its cofactors by least squares.
bool FromMatchedRoots(const std::vector<MatchedRoot>& matched, Index k, const VectorXd& a,
                      const VectorXd& b, Factors& start) {
  const auto none = [](const std::complex<double>&) { return false; };
  return WithMatchedRoots(VectorXd::Ones(1), 0, matched, k, none, a, b, start);
}

// Noise splits a root of multiplicity m into a ring of m roots about its
// m-th root across (0.03 for a sextuple root under a noise of 1e-9), so
// that neither an operand's roots nor the pairs of the two come near it; the
// mean of the ring is the multiple root to about the noise itself. A
// cluster is an operand's roots within kClusterRadius of one of them
// (relative, or absolute below 1), at least three: the roots with the most
// such neighbours first, each root in one cluster at most, the
// kMaxClusters largest. A pair of complex conjugate clusters counts once,
// by the one above the real axis.
constexpr double kClusterRadius = 0.05;
constexpr std::size_t kMaxClusters = 3;

struct Cluster {
  std::complex<double> centre;
  bool real;
  Index size;
};

bool Near(const std::complex<double>& x, const std::complex<double>& y) {
  return std::abs(x - y) <= kClusterRadius * std::max(1.0, std::abs(y));
}

std::vector<Cluster> Clusters(std::vector<std::complex<double>> roots) {
  // A companion matrix whose entries overflow gives roots that are not
  // finite, and an infinite one would be near every other.
  std::erase_if(roots, [](const std::complex<double>& z) {
    return !std::isfinite(z.real()) || !std::isfinite(z.imag());
  });
  const std::size_t n = roots.size();
  std::vector<std::vector<std::size_t>> near(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      if (Near(roots[j], roots[i])) {
        near[i].push_back(j);
      }
    }
  }
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) {
    order[i] = i;
  }
  std::stable_sort(order.begin(), order.end(), [&near](std::size_t x, std::size_t y) {
    return near[x].size() > near[y].size();
  });
  std::vector<bool> taken(n, false);
  std::vector<Cluster> clusters;
  for (const std::size_t i : order) {
    if (taken[i]) {
      continue;
    }
    std::complex<double> sum = 0.0;
    Index size = 0;
    for (const std::size_t j : near[i]) {
      if (!taken[j]) {
        sum += roots[j];
        ++size;
      }
    }
    if (size < 3) {
      continue;
    }
    for (const std::size_t j : near[i]) {
      taken[j] = true;
    }
    const std::complex<double> centre = sum / static_cast<double>(size);
    // A real root's ring holds conjugate pairs, and its mean is real but for
    // the rounding; a complex root's ring lies off the axis.
    const bool real = std::fabs(centre.imag()) <= kClusterRadius * std::max(1.0, std::abs(centre));
    if (real || centre.imag() > 0.0) {
      clusters.push_back({real ? std::complex<double>(centre.real(), 0.0) : centre, real, size});
    }
  }
  std::stable_sort(clusters.begin(), clusters.end(),
                   [](const Cluster& x, const Cluster& y) { return x.size > y.size; });
  clusters.resize(std::min(clusters.size(), kMaxClusters));
  return clusters;
}

// The divisor of degree k holding the cluster's mean to the cluster's size
// (as far as k allows), the rest from the nearest pairs away from it, as in
// FromMatchedRoots, with its cofactors by least squares.
bool FromCluster(const Cluster& cluster, const std::vector<MatchedRoot>& matched, Index k,
                 const VectorXd& a, const VectorXd& b, Factors& start) {
  const Index each = cluster.real ? 1 : 2;
  VectorXd d = VectorXd::Ones(1);
  Index degree = 0;
  for (Index i = 0; i < cluster.size && degree + each <= k; ++i) {
    d = Product(d, RootFactor(cluster.centre, cluster.real));
    degree += each;
  }
  if (degree == 0) {
    return false;
  }
  const auto inCluster = [&cluster](const std::complex<double>& root) {
    return Near(root, cluster.centre) || Near(std::conj(root), cluster.centre);
  };
  return WithMatchedRoots(std::move(d), degree, matched, k, inCluster, a, b, start);
}

// What a refinement gave: accepted, or the overflow that Accept threw, or
// neither.
struct Tried {
  Factors f;
  NumericalGcdResult result{Polynom{}, 0.0};
  bool accepted = false;
  std::exception_ptr error;

  bool Decided() const { return accepted || error != nullptr; }
};

// The refinement of `start` and its verdict. Whatever it throws is kept for
// the calling thread, which throws it where the plain loop would have. Given
// up, without a verdict, once `needed` says no (one before it was decided
// meanwhile).
void Try(Scratch& s, const std::function<Factors()>& start, const VectorXd& a, const VectorXd& b,
         double tolerance, double dampAbove, const std::function<bool()>& needed, Tried& out,
         Buffers* alone = nullptr) {
  try {
    Factors begun = start();
    if (!needed()) {
      return;
    }
    out.f = Refine(s, std::move(begun), a, b, dampAbove, needed, alone);
    if (!needed()) {
      return;
    }
    out.accepted = Close(out.f, tolerance) && Accept(out.f.d, a, b, tolerance, out.result);
  } catch (...) {
    out.error = std::current_exception();
  }
}

// The first of `starts`, in their order, whose refinement (with dampAbove(i)
// for start i) is accepted, as `refined` holds it; null for none. They are
// refined side by side on the workers, each given up once one before it is
// decided: it is the answer of the loop over them in order, bit for bit,
// thrown where that loop would have thrown, and it costs the slowest of them,
// not their sum.
Tried* FirstAccepted(Buffers& w, const std::vector<Factors>& starts, const VectorXd& a,
                     const VectorXd& b, double tolerance,
                     const std::function<double(std::size_t)>& dampAbove,
                     std::vector<Tried>& refined) {
  refined.assign(starts.size(), Tried{});
  if (starts.size() == 1) {
    // Alone, its steps' parts go to the workers where they are large enough
    // to be worth waking them for.
    const bool large = starts.front().d.size() - 1 > kDeflatedDegrees;
    Try(
        w.scratch.front(), [&] { return starts.front(); }, a, b, tolerance, dampAbove(0),
        [] { return true; }, refined.front(), large ? Alone(w) : nullptr);
  } else {
    std::atomic<std::size_t> decided{starts.size()};
    SideBySide(w, starts.size(), [&](std::size_t i, Scratch& s) {
      const auto needed = [&decided, i] { return decided.load() > i; };
      Tried& t = refined[i];
      Try(
          s, [&] { return starts[i]; }, a, b, tolerance, dampAbove(i), needed, t);
      for (std::size_t seen = decided.load(); t.Decided() && i < seen;) {
        decided.compare_exchange_weak(seen, i);
      }
    });
  }
  for (Tried& t : refined) {
    if (t.error) {
      std::rethrow_exception(t.error);
    }
    if (t.accepted) {
      return &t;
    }
  }
  return nullptr;
}

// The accepted divisor f and its result raised by one degree, when a start
// from Inflations reaches the tolerance.
bool RaisedOnce(Buffers& w, Factors& f, NumericalGcdResult& result, const VectorXd& a,
                const VectorXd& b, double tolerance, double dampAbove) {
  std::vector<Tried> raised;
  const Inflated inflated = Inflations(w, f, a, b);
  const auto damping = [&](std::size_t i) { return i < inflated.damped ? dampAbove : kNoDamping; };
  Tried* t = FirstAccepted(w, inflated.starts, a, b, tolerance, damping, raised);
  if (t == nullptr) {
    return false;
  }
  f = std::move(t->f);
  result = std::move(t->result);
  return true;
}

// The accepted divisor f of degree k, raised a degree at a time while S_k may
// be singular above it and a start from Inflations reaches the tolerance.
NumericalGcdResult Raised(Buffers& w, Factors f, NumericalGcdResult result, Index k, Index ceiling,
                          const VectorXd& a, const VectorXd& b, double tolerance) {
  while (k < ceiling && k <= kDeflatedDegrees &&
         RaisedOnce(w, f, result, a, b, tolerance, kDampAbove * tolerance)) {
    ++k;
  }
  return result;
}

// The first of `starts` (of degree k) accepted, with damped steps while the
// fit is above kDampAbove of the tolerance, raised as Raised does; false,
// and `result` left as it was, where none is.
bool RaisedFromStarts(Buffers& w, const std::vector<Factors>& starts, Index k, Index ceiling,
                      const VectorXd& a, const VectorXd& b, double tolerance,
                      NumericalGcdResult& result) {
  std::vector<Tried> refined;
  const auto damping = [tolerance](std::size_t) { return kDampAbove * tolerance; };
  Tried* t = FirstAccepted(w, starts, a, b, tolerance, damping, refined);
  if (t == nullptr) {
    return false;
  }
  result = Raised(w, std::move(t->f), std::move(t->result), k, ceiling, a, b, tolerance);
  return true;
}

// The degrees from `top` down to `bottom`, all above kDeflatedDegrees, each
// independent of the others (a start from the shared QR factors, no damping),
// tried on up to ThreadCount threads at once (the top one first, alone, where
// `topFirst`), each with scratch of its own; tried[i] is degree top - i.
// Every thread takes the highest degree not yet taken, until none is left or
// one above it was decided, and gives up a degree once one above it is
// decided (the call would otherwise wait for refinements it does not use).
// So every degree above the highest decided one is tried in full whatever
// the timing, and the first decided from the top is the one the plain
// descending loop stops at.
void TryDegrees(Buffers& w, Index top, Index bottom, bool topFirst, const VectorXd& a,
                const VectorXd& b, double tolerance, std::vector<Tried>& tried) {
  tried.assign(static_cast<std::size_t>(top - bottom + 1), Tried{});
  std::atomic<Index> next{top};
  std::atomic<Index> decided{bottom - 1};
  const Buffers& shared = w;
  // At most `count` degrees; none taken that is not tried.
  auto work = [&](Scratch& s, Index count) {
    for (Index taken = 0; taken < count; ++taken) {
      const Index k = next.fetch_sub(1);
      if (k < bottom || k <= decided.load()) {
        break;
      }
      Tried& t = tried[static_cast<std::size_t>(top - k)];
      const auto needed = [&decided, k] { return decided.load() < k; };
      Try(
          s, [&] { return Start(shared, s, k, a, b); }, a, b, tolerance, kNoDamping, needed, t);
      for (Index seen = decided.load(); t.Decided() && k > seen;) {
        decided.compare_exchange_weak(seen, k);
      }
    }
  };
  // Where the gap in the singular values is clear the top is the answer, and
  // the workers would only cost their waking and the wait for the degrees
  // below it that they had begun; elsewhere they would have waited for it.
  constexpr Index kAll = std::numeric_limits<Index>::max();
  if (topFirst) {
    work(w.scratch.front(), 1);
    if (decided.load() == top || top == bottom) {
      return;
    }
  }
  const std::size_t threads = std::min<std::size_t>(
      {ThreadCount(w), w.scratch.size(), static_cast<std::size_t>(next.load() - bottom + 1)});
  w.workers.Run(threads, [&](std::size_t i) { work(w.scratch[i], kAll); });
}

// The degrees above the first that TryDegrees accepted whose refinement came
// within reach, refined on with damped steps (while the fit is above the
// tolerance), the first accepted from the top put in its place. Within reach
// is within kNear of the tolerance, or Close where none was accepted. From a
// start a few times the tolerance away the plain Gauss-Newton step can run
// far along a nearly singular direction and raise the residual, so that the
// refinement stops where it began: noisy pairs of degree 100 came back at 16
// and 17 with a factor of degree 55 and 45 within half the tolerance, where
// every degree above 16 stopped so, and 1 to 4 degrees short where the
// factor's own degree did (53 for 54, 43 for 47). Damping costs a millisecond
// or a few a degree, side by side; most such degrees reach the tolerance.
void DampedAgain(Buffers& w, const VectorXd& a, const VectorXd& b, double tolerance,
                 std::vector<Tried>& tried) {
  const auto first =
      std::find_if(tried.begin(), tried.end(), [](const Tried& t) { return t.Decided(); });
  if (first != tried.end() && first->error) {
    return;
  }
  const bool accepted = first != tried.end();
  std::vector<std::size_t> close;
  std::vector<Factors> starts;
  for (auto t = tried.begin(); t != first; ++t) {
    if (accepted ? t->f.fit <= kNear * tolerance : Close(t->f, tolerance)) {
      close.push_back(static_cast<std::size_t>(t - tried.begin()));
      starts.push_back(t->f);
    }
  }
  if (starts.empty()) {
    return;
  }
  std::vector<Tried> refined;
  const auto damping = [tolerance](std::size_t) { return tolerance; };
  if (Tried* t = FirstAccepted(w, starts, a, b, tolerance, damping, refined)) {
    tried[close[static_cast<std::size_t>(t - refined.data())]] = std::move(*t);
  }
}

struct BothRoots {
  std::vector<std::complex<double>> a;
  std::vector<std::complex<double>> b;
  std::vector<MatchedRoot> matched;
};

// Where the search found no divisor of degree `top` or more, the starts from
// the operands' clusters at each degree from `top` down to one above the one
// found, the first accepted raised as there. A start from the nearest pairs
// of roots holds a multiple root that noise has split by whichever pairs lie
// nearest in its ring, and every start stopped 77 θ or more from a factor of
// degree 8 with a sextuple root. After the search, not in it: a divisor
// accepted higher may raise less far than one found lower (a divisor of
// degree 6 from a cluster raised to nothing more, where the one of degree 4
// raised to 12), so this only ever adds to what the search found.
NumericalGcdResult FromClusters(Buffers& w, const BothRoots& roots, NumericalGcdResult found,
                                Index top, Index ceiling, const VectorXd& a, const VectorXd& b,
                                double tolerance) {
  std::vector<Cluster> clusters = Clusters(roots.a);
  for (const Cluster& c : Clusters(roots.b)) {
    clusters.push_back(c);
  }
  for (Index k = top; k > found.divisor.Degree() && !clusters.empty(); --k) {
    std::vector<Factors> starts;
    for (const Cluster& c : clusters) {
      Factors start;
      if (FromCluster(c, roots.matched, k, a, b, start)) {
        starts.push_back(std::move(start));
      }
    }
    if (RaisedFromStarts(w, starts, k, ceiling, a, b, tolerance, found)) {
      return found;
    }
  }
  return found;
}

// With roots over many orders of magnitude, noise that the operands'
// coefficients hardly feel moves their large roots far, each operand's its
// own way: the midpoints of the nearest pairs then lie near neither operand's
// root, and the pairs may join the wrong roots. A divisor made of one
// operand's own roots fits that operand exactly; of all such divisors of
// degree k (a complex pair counting two), the one that the other operand lies
// nearest to by least squares is a start, where there are at most
// kMaxOwnSubsets of them (all 252 of degree 5 in an operand of degree 10 with
// real roots). Over 1536 pairs with roots over 1e-4 ... 1e4 this found the
// factor of degree 5 in one that had come back at 4.
constexpr double kMaxOwnSubsets = 256;

// A real root, or a complex pair as its real quadratic.
struct RootUnit {
  VectorXd factor;
  Index degree;
};

void AddUnits(const std::vector<std::complex<double>>& roots, std::vector<RootUnit>& units) {
  for (const std::complex<double>& z : roots) {
    if (std::isfinite(z.real()) && std::isfinite(z.imag()) && z.imag() >= 0.0) {
      const bool real = IsReal(z);
      units.push_back({RootFactor(z, real), real ? 1 : 2});
    }
  }
}

// |p - c d| for the least-squares cofactor c.
double LeastSquaresDistance(const VectorXd& d, const VectorXd& p) {
  const ConvolutionQR qr(d, p.size() - d.size() + 1);
  VectorXd x = p;
  qr.ApplyQTranspose(x, qr.Cols());
  return x.tail(x.size() - qr.Cols()).norm();
}

VectorXd ProductOf(const std::vector<RootUnit>& units, const std::vector<std::size_t>& chosen) {
  VectorXd d = VectorXd::Ones(1);
  for (const std::size_t i : chosen) {
    d = Product(d, units[i].factor);
  }
  return d;
}

// The choice among units[from ... to - 1] of degree k that `other` lies
// nearest to, in `best`; false where there is none or there are more than
// kMaxOwnSubsets.
bool NearestChoice(const std::vector<RootUnit>& units, std::size_t from, std::size_t to, Index k,
                   const VectorXd& other, std::vector<std::size_t>& best) {
  // ways[i][j]: the choices among units from + i on whose degrees sum to j.
  const std::size_t n = to - from;
  const auto degree = static_cast<std::size_t>(k);
  std::vector<std::vector<double>> ways(n + 1, std::vector<double>(degree + 1, 0.0));
  ways[n][0] = 1.0;
  for (std::size_t i = n; i-- > 0;) {
    const auto size = static_cast<std::size_t>(units[from + i].degree);
    for (std::size_t j = 0; j <= degree; ++j) {
      ways[i][j] = ways[i + 1][j] + (j >= size ? ways[i + 1][j - size] : 0.0);
    }
  }
  if (ways[0][degree] == 0.0 || ways[0][degree] > kMaxOwnSubsets) {
    return false;
  }
  double nearest = std::numeric_limits<double>::infinity();
  std::vector<std::size_t> chosen;
  // Each choice's product built up a unit at a time, shared by the choices
  // that begin alike.
  const std::function<void(std::size_t, const VectorXd&, std::size_t)> choose =
      [&](std::size_t i, const VectorXd& d, std::size_t sum) {
        if (sum == degree) {
          const double distance = LeastSquaresDistance(d, other);
          if (distance < nearest) {
            nearest = distance;
            best = chosen;
          }
          return;
        }
        for (; i < n; ++i) {
          const auto size = static_cast<std::size_t>(units[from + i].degree);
          if (sum + size <= degree && ways[i + 1][degree - sum - size] > 0.0) {
            chosen.push_back(from + i);
            choose(i + 1, Product(d, units[from + i].factor), sum + size);
            chosen.pop_back();
          }
        }
      };
  choose(0, VectorXd::Ones(1), 0);
  return !best.empty();
}

// The nearest choice fits its own operand exactly and the other only as near
// as that operand's roots allow; where some of the roots that the two share
// lie better in the other operand (small ones, lost in one operand's rounding
// of its larger coefficients), swapping them in fits both. So the choice is
// improved one swap at a time of one of its units for one of the same degree
// among units[from ... to - 1] (the other operand's), the swap that lowers
// max(|u d - a|, |v d - b|) most, while one does (at most k swaps). A pair
// with a factor of degree 5 and roots over 1e-4 ... 1e4 came back at 4 from
// every other start, every choice of one operand's roots ending 2 θ away or
// more; three of one operand's roots and two small ones of the other, two
// swaps from that operand's nearest choice, lie 0.65 θ from both.
void Swapped(const std::vector<RootUnit>& units, std::size_t from, std::size_t to,
             std::vector<std::size_t>& chosen, const VectorXd& a, const VectorXd& b) {
  const auto fit = [&](const std::vector<std::size_t>& c) {
    const VectorXd d = ProductOf(units, c);
    return std::max(LeastSquaresDistance(d, a), LeastSquaresDistance(d, b));
  };
  double best = fit(chosen);
  for (std::size_t round = 0; round < chosen.size(); ++round) {
    std::vector<std::size_t> bestChoice;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      for (std::size_t j = from; j < to; ++j) {
        if (units[j].degree != units[chosen[i]].degree ||
            std::find(chosen.begin(), chosen.end(), j) != chosen.end()) {
          continue;
        }
        std::vector<std::size_t> c = chosen;
        c[i] = j;
        const double f = fit(c);
        if (f < best) {
          best = f;
          bestChoice = std::move(c);
        }
      }
    }
    if (bestChoice.empty()) {
      return;
    }
    chosen = std::move(bestChoice);
  }
}

// Where both operands are of degree kDeflatedDegrees or less and neither the
// search nor the clusters reached the highest degree they tried, the starts
// from each operand's own roots one degree above the one found, then the
// same improved by swaps, the first accepted raised as there.
NumericalGcdResult FromOwnRoots(Buffers& w, const BothRoots& roots, NumericalGcdResult found,
                                Index ceiling, const VectorXd& a, const VectorXd& b,
                                double tolerance) {
  if (std::max(a.size(), b.size()) - 1 > kDeflatedDegrees) {
    return found;
  }
  const Index k = found.divisor.Degree() + 1;
  std::vector<RootUnit> units;
  AddUnits(roots.a, units);
  const std::size_t ofA = units.size();
  AddUnits(roots.b, units);
  std::vector<std::vector<std::size_t>> choices;
  for (const bool fromA : {true, false}) {
    std::vector<std::size_t> best;
    if (NearestChoice(units, fromA ? 0 : ofA, fromA ? ofA : units.size(), k, fromA ? b : a, best)) {
      choices.push_back(std::move(best));
    }
  }
  for (std::size_t i = 0, own = choices.size(); i < own; ++i) {
    // Swapped for the other operand's units.
    const bool fromA = choices[i].front() < ofA;
    std::vector<std::size_t> swapped = choices[i];
    Swapped(units, fromA ? ofA : 0, fromA ? units.size() : ofA, swapped, a, b);
    if (swapped != choices[i]) {
      choices.push_back(std::move(swapped));
    }
  }
  std::vector<Factors> starts;
  for (const std::vector<std::size_t>& c : choices) {
    Factors start = WithCofactors(ProductOf(units, c), a, b);
    if (start.d.allFinite() && start.u.allFinite() && start.v.allFinite()) {
      starts.push_back(std::move(start));
    }
  }
  RaisedFromStarts(w, starts, k, ceiling, a, b, tolerance, found);
  return found;
}

}  // namespace

NumericalGcdError::NumericalGcdError(Reason reason)
    : std::domain_error(Message(reason)), Why(reason) {}

NumericalGcdResult NumericalGcd(const Polynom& a, const Polynom& b, double tolerance,
                                NumericalGcdWorkspace& workspace) {
  if (!(tolerance >= 0.0) || !std::isfinite(tolerance)) {
    throw NumericalGcdError(NumericalGcdError::Reason::InvalidTolerance);
  }
  const VectorXd pa = Scaled(a);
  const VectorXd pb = Scaled(b);
  if (!pa.allFinite() || !pb.allFinite()) {
    throw NumericalGcdError(NumericalGcdError::Reason::NonFiniteOperand);
  }
  if (IsZero(pa) && IsZero(pb)) {
    NumericalGcdResult result{Polynom{}, 0.0};
    result.divisor.GetCoeffs() = {0.0};
    return result;
  }
  if (IsZero(pa) || IsZero(pb)) {
    return MonicOf(IsZero(pa) ? pb : pa);
  }
  if (pa.size() == 1 || pb.size() == 1) {
    return One();
  }
  tolerance = std::max(tolerance, kUnitRoundoff);

  // The exact Euclid's divisor first, on the operands scaled by powers of two
  // (which changes no zero test): where the arithmetic stays exact it is the
  // divisor the operands share, and it bounds the search from below.
  NumericalGcdResult exact = One();
  const VectorXd euclid = ToVector(Gcd(ToPolynom(pa), ToPolynom(pb)));
  const Index kMax = std::min(pa.size(), pb.size()) - 1;
  Index kLow = 1;
  if (euclid.size() > 1 && Accept(euclid, pa, pb, tolerance, exact)) {
    if (euclid.size() - 1 >= kMax) {
      return exact;
    }
    kLow = euclid.size();
  } else {
    exact = One();
  }

  const VectorXd an = Normalised(pa);
  const VectorXd bn = Normalised(pb);
  Buffers& w = workspace.Get();
  SetUpSylvester(w, an, bn);
  // The calling thread's scratch.
  Scratch& own = w.scratch.front();

  // The highest k whose S_k may be singular, by bisection. Its smallest
  // singular value can only fall as k falls (S_{k+1}'s columns are among
  // S_k's) while the threshold rises, so the test holds for every k up to
  // that one and for none above it. Asked first halfway up, which reads
  // only the leading columns of S_1 (and noisy pairs of degree 100 then never
  // need the rest decomposed); then, where that is not singular, at kLow,
  // which settles a coprime pair with one question more than before.
  const auto maybe = [&](Index k) { return MayBeSingular(w, Columns(an, bn, k), tolerance); };
  const Index upper = kLow + (kMax - kLow) / 2;
  Index low = upper;
  Index high = kMax + 1;
  if (!maybe(upper)) {
    if (upper == kLow || !maybe(kLow)) {
      return exact;
    }
    low = kLow;
    high = upper;
  }
  while (high - low > 1) {
    const Index mid = (low + high) / 2;
    (maybe(mid) ? low : high) = mid;
  }

  // From there down, the first degree whose refined divisor is within the
  // tolerance of both operands: those above kDeflatedDegrees side by side,
  // then the lower ones each after the one above, whose divisor they deflate
  // (`above`, the refined divisor of degree k + 1).
  Factors above;
  const Index undeflated = std::max(kLow, kDeflatedDegrees + 1);
  if (low >= undeflated) {
    // First the degrees whose columns the bisection had decomposed, then,
    // where none of them is decided, the rest after decomposing theirs: the
    // degrees' answers are their own, so this is the one descending loop.
    std::vector<Tried> tried;
    const bool topFirst = ClearlySingular(w, Columns(an, bn, low), tolerance);
    const Index split = std::clamp((an.size() + bn.size() - w.factorised + 1) / 2, undeflated, low);
    TryDegrees(w, low, split, topFirst, an, bn, tolerance, tried);
    if (split > undeflated &&
        std::none_of(tried.begin(), tried.end(), [](const Tried& t) { return t.Decided(); })) {
      FactorisedUpTo(w, Columns(an, bn, undeflated));
      std::vector<Tried> rest;
      TryDegrees(w, split - 1, undeflated, false, an, bn, tolerance, rest);
      std::move(rest.begin(), rest.end(), std::back_inserter(tried));
    }
    DampedAgain(w, an, bn, tolerance, tried);
    for (std::size_t i = 0; i < tried.size(); ++i) {
      if (tried[i].error) {
        std::rethrow_exception(tried[i].error);
      }
      if (tried[i].accepted) {
        // Above kDeflatedDegrees only a degree whose own refinement came
        // within kNear of the tolerance is worth the roots and refinements of
        // raising to it: there the start from S_k's null vector may have
        // stopped short of a divisor that lies within the tolerance.
        Factors f = std::move(tried[i].f);
        NumericalGcdResult result = std::move(tried[i].result);
        for (std::size_t j = i; j > 0 && tried[j - 1].f.fit <= kNear * tolerance; --j) {
          if (!RaisedOnce(w, f, result, an, bn, tolerance, kNoDamping)) {
            break;
          }
        }
        return result;
      }
    }
    above = std::move(tried.back().f);
  }
  // The operands' roots once: a companion matrix of degree 100 costs about as
  // much as a refinement, and where they have none to give (an operand whose
  // top coefficient is lost beside the others) asking again finds none again.
  std::optional<BothRoots> roots;
  const auto operandRoots = [&]() -> const BothRoots& {
    if (!roots) {
      roots = BothRoots{Roots(an), Roots(bn), {}};
      roots->matched = MatchedRoots(roots->a, roots->b);
    }
    return *roots;
  };
  const Index top = std::min(low, kDeflatedDegrees);
  FactorisedUpTo(w, Columns(an, bn, kLow));
  const auto lowDegrees = [&]() -> NumericalGcdResult {
    for (Index k = top; k >= kLow; --k) {
      NumericalGcdResult result{Polynom{}, 0.0};
      Factors f = Refine(own, Start(w, own, k, an, bn), an, bn, kDampAbove * tolerance);
      const bool ok = Close(f, tolerance) && Accept(f.d, an, bn, tolerance, result);
      if (ok) {
        return Raised(w, f, result, k, low, an, bn, tolerance);
      }
      std::vector<Factors> starts = k < low ? Deflations(above, an, bn) : std::vector<Factors>{};
      // The deflations are many and each near a refined divisor already, so
      // only the start from the operands' roots takes damped steps.
      const std::size_t deflations = starts.size();
      Factors fromRoots;
      if (FromMatchedRoots(operandRoots().matched, k, an, bn, fromRoots)) {
        starts.push_back(std::move(fromRoots));
      }
      std::vector<Tried> refined;
      const auto damping = [&](std::size_t i) {
        return i >= deflations ? kDampAbove * tolerance : kNoDamping;
      };
      if (Tried* t = FirstAccepted(w, starts, an, bn, tolerance, damping, refined)) {
        return Raised(w, std::move(t->f), std::move(t->result), k, low, an, bn, tolerance);
      }
      above = std::move(f);
    }
    return exact;
  };
  NumericalGcdResult found = lowDegrees();
  if (found.divisor.Degree() >= top) {
    return found;
  }
  found = FromClusters(w, operandRoots(), std::move(found), top, low, an, bn, tolerance);
  if (found.divisor.Degree() >= top) {
    return found;
  }
  return FromOwnRoots(w, operandRoots(), std::move(found), low, an, bn, tolerance);
}

NumericalGcdResult NumericalGcd(const Polynom& a, const Polynom& b, double tolerance) {
  thread_local NumericalGcdWorkspace workspace;
  return NumericalGcd(a, b, tolerance, workspace);
}
