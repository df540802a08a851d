// Reflectors on matrices stored by rows: the same bits as a plain loop that
// takes each entry's terms in the same order (in this build, with its AVX2
// clone where the processor has it, and in the baseline build of the same
// file), and a QR decomposition that solves least squares as Eigen's does.
#include "Reflectors.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Eigen::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;

RowMatrixXd Random(std::mt19937_64& bits, Index rows, Index columns) {
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  RowMatrixXd m(rows, columns);
  for (Index i = 0; i < rows; ++i) {
    for (Index j = 0; j < columns; ++j) {
      m(i, j) = uniform(bits);
    }
  }
  return m;
}

// One entry at a time, its terms in increasing row order.
void Reference(RowMatrixXd& x, Index columns, const std::vector<double>& essential, double tau) {
  const Index length = x.rows();
  for (Index j = 0; j < columns; ++j) {
    double w = x(0, j);
    for (Index i = 1; i < length; ++i) {
      w = w + essential[static_cast<std::size_t>(i - 1)] * x(i, j);
    }
    x(0, j) -= tau * w;
    for (Index i = 1; i < length; ++i) {
      x(i, j) -= (tau * essential[static_cast<std::size_t>(i - 1)]) * w;
    }
  }
}

TEST(Reflectors, ApplyingOneGivesThePlainLoopsBits) {
  std::mt19937_64 bits(7);
  // Lengths around the four rows a pass; widths around any vector width; a
  // stride wider than the columns used, whose other entries stay as they are.
  for (const Index length : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 61}) {
    for (const Index columns : {1, 2, 3, 5, 8, 15, 16, 17, 37, 86}) {
      const RowMatrixXd start = Random(bits, length, columns + 3);
      const RowMatrixXd essentialRow = Random(bits, 1, length);
      const std::vector<double> essential(essentialRow.data(), essentialRow.data() + length - 1);
      const double tau = 1.0 + essentialRow(0, length - 1) / 2.0;
      RowMatrixXd expected = start;
      Reference(expected, columns, essential, tau);
      RowMatrixXd got = start;
      std::vector<double> work(static_cast<std::size_t>(columns));
      ApplyReflectorToRows(got.data(), got.outerStride(), columns, essential.data(), length, tau,
                           work.data());
      for (Index i = 0; i < length; ++i) {
        for (Index j = 0; j < columns + 3; ++j) {
          ASSERT_EQ(std::bit_cast<std::uint64_t>(got(i, j)),
                    std::bit_cast<std::uint64_t>(expected(i, j)))
              << length << " rows, " << columns << " columns, entry " << i << ", " << j;
        }
      }
    }
  }
}

void ExpectSameBits(const RowMatrixXd& got, const RowMatrixXd& expected, const std::string& what) {
  for (Index i = 0; i < got.rows(); ++i) {
    for (Index j = 0; j < got.cols(); ++j) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(got(i, j)),
                std::bit_cast<std::uint64_t>(expected(i, j)))
          << what << ", entry " << i << ", " << j;
    }
  }
}

// A band of reflectors, each one row below the one before, as the QR
// decomposition of a convolution matrix has them: applied in one pass each,
// the bits of applying each on its own.
TEST(Reflectors, ABandInOnePassGivesTheBitsOfEachInTurn) {
  std::mt19937_64 bits(5);
  for (const Index count : {1, 2, 3, 5, 31}) {
    for (const Index length : {1, 2, 3, 4, 5, 6, 7, 9, 18, 71}) {
      for (const Index columns : {1, 3, 4, 5, 17, 71}) {
        const Index rows = count + length - 1;
        const RowMatrixXd start = Random(bits, rows, columns + 3);
        // Column j holds reflector j's essential part from row j + 1, as
        // the packed decomposition keeps them.
        const MatrixXd packed = Random(bits, rows + 1, count);
        const VectorXd tau = Random(bits, count, 1).col(0).array() + 1.0;
        const Index step = packed.outerStride() + 1;
        RowMatrixXd expected = start;
        std::vector<double> work(static_cast<std::size_t>(2 * columns));
        for (Index j = 0; j < count; ++j) {
          ApplyReflectorToRows(&expected(j, 0), expected.outerStride(), columns,
                               packed.data() + 1 + j * step, length, tau(j), work.data());
        }
        RowMatrixXd got = start;
        ApplyReflectorsToRows(got.data(), got.outerStride(), columns, packed.data() + 1, step,
                              tau.data(), count, length, work.data());
        ExpectSameBits(got, expected,
                       std::to_string(count) + " reflectors of " + std::to_string(length) +
                           " rows, " + std::to_string(columns) + " columns");
      }
    }
  }
}

// The decomposition one reflector at a time: each made from its column as
// DecomposeRows makes it, then applied to the columns right of it.
void ReferenceDecomposition(RowMatrixXd& a, std::vector<double>& tau) {
  const Index rows = a.rows();
  const Index columns = a.cols();
  std::vector<double> work(static_cast<std::size_t>(columns));
  for (Index j = 0; j < std::min(rows, columns); ++j) {
    double tail = 0.0;
    for (Index i = j + 1; i < rows; ++i) {
      tail += a(i, j) * a(i, j);
    }
    const double c0 = a(j, j);
    double beta = c0;
    double t = 0.0;
    std::vector<double> essential(static_cast<std::size_t>(rows - j - 1), 0.0);
    if (tail > std::numeric_limits<double>::min()) {
      beta = std::sqrt(c0 * c0 + tail);
      if (c0 >= 0.0) {
        beta = -beta;
      }
      for (Index i = j + 1; i < rows; ++i) {
        essential[static_cast<std::size_t>(i - j - 1)] = a(i, j) / (c0 - beta);
      }
      t = (beta - c0) / beta;
    }
    a(j, j) = beta;
    for (Index i = j + 1; i < rows; ++i) {
      a(i, j) = essential[static_cast<std::size_t>(i - j - 1)];
    }
    tau[static_cast<std::size_t>(j)] = t;
    if (j + 1 < columns) {
      ApplyReflectorToRows(&a(j, j + 1), a.outerStride(), columns - j - 1, essential.data(),
                           rows - j, t, work.data());
    }
  }
}

// Tall, square and wide, one with a zero column (a reflector with tau 0).
TEST(Reflectors, DecompositionGivesTheBitsOfOneReflectorAtATime) {
  std::mt19937_64 bits(13);
  for (const Index columns : {1, 2, 3, 4, 5, 9, 18, 49}) {
    for (const Index rows : {columns, 2 * columns + 1, std::max<Index>(1, columns - 2)}) {
      RowMatrixXd a = Random(bits, rows, columns);
      if (columns > 2) {
        a.col(1).setZero();
      }
      RowMatrixXd expected = a;
      std::vector<double> expectedTau(static_cast<std::size_t>(columns), -1.0);
      ReferenceDecomposition(expected, expectedTau);
      std::vector<double> tau(static_cast<std::size_t>(columns), -1.0);
      std::vector<double> work(static_cast<std::size_t>(2 * columns));
      DecomposeRows(a, tau.data(), work.data());
      ExpectSameBits(a, expected, std::to_string(rows) + " x " + std::to_string(columns));
      EXPECT_EQ(tau, expectedTau) << rows << " x " << columns;
    }
  }
}

// Tall matrices as the refinement's reduced systems are, one with a zero
// column (a reflector with tau 0) and one nearly rank deficient.
TEST(Reflectors, DecompositionSolvesLeastSquaresAsEigenDoes) {
  std::mt19937_64 bits(11);
  for (const Index columns : {1, 2, 9, 18, 49, 86}) {
    for (int kind = 0; kind < 3; ++kind) {
      RowMatrixXd a = Random(bits, 2 * columns + 1, columns);
      if (kind == 1) {
        a.col(columns / 2).setZero();
        a(columns / 2, columns / 2) = 0.5;  // still of full rank
      } else if (kind == 2 && columns > 1) {
        a.col(columns - 1) = a.col(0) + 1e-9 * a.col(columns - 1);
      }
      const VectorXd y = Random(bits, a.rows(), 1).col(0);
      const MatrixXd byColumns = a;
      const VectorXd expected = byColumns.householderQr().solve(y);

      RowMatrixXd qr = a;
      std::vector<double> tau(static_cast<std::size_t>(columns));
      std::vector<double> work(static_cast<std::size_t>(2 * columns));
      DecomposeRows(qr, tau.data(), work.data());
      const VectorXd got = SolveDecomposedRows(qr, tau.data(), y);
      const Eigen::HouseholderQR<MatrixXd> eigen(byColumns);
      const MatrixXd r = qr.triangularView<Eigen::Upper>();
      const MatrixXd eigenR = eigen.matrixQR().triangularView<Eigen::Upper>();
      // The same reflectors, so the same R to the rounding.
      EXPECT_LE((r - eigenR).norm(), 1e-13 * eigenR.norm()) << columns << " kind " << kind;
      if (kind != 2) {
        EXPECT_LE((got - expected).norm(), 1e-12 * (1.0 + expected.norm()))
            << columns << " kind " << kind;
      }
      // The residual is orthogonal to A's columns to the rounding, however
      // ill-conditioned A is (the solutions of kind 2 differ in their leading
      // digits: A's condition is about 1e9).
      const double norm = byColumns.norm();
      EXPECT_LE((byColumns.transpose() * (y - byColumns * got)).norm(),
                1e-13 * norm * (norm * got.norm() + y.norm()))
          << columns << " kind " << kind;
    }
  }
}

}  // namespace
