// Householder reflectors on matrices stored row by row, for the numerical
// divisor's refinement: the loops run along a row, so each entry's sum takes
// its terms in the same order however many entries an instruction holds, and
// the AVX2 build and the baseline one agree bit for bit. Eigen's own
// reflectors sum along a column in as many lanes as a vector register holds,
// so their last bits depend on the processor's vector width.
#pragma once

#include <Eigen/Core>

using RowMatrixXd = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Rows 0 ... length - 1 of `rows` (each `stride` apart, their first `columns`
// entries) times H = I - tau v v^T, v = (1, essential[0], ...,
// essential[length - 2]). `work` holds `columns` entries. Each entry of v^T X
// is the sum in increasing row order; each entry then loses (tau v_i) times
// it.
void ApplyReflectorToRows(double* rows, Eigen::Index stride, Eigen::Index columns,
                          const double* essential, Eigen::Index length, double tau, double* work);

// Reflectors j = 0 ... count - 1 in turn, reflector j to rows j ... j +
// length - 1 (of count + length - 1 rows), its essential part at essential +
// j * essentialStep, its tau at tau[j]: the bits of ApplyReflectorToRows on
// each in turn, with each row read once a reflector instead of twice. `work`
// holds 2 * columns entries.
void ApplyReflectorsToRows(double* rows, Eigen::Index stride, Eigen::Index columns,
                           const double* essential, Eigen::Index essentialStep, const double* tau,
                           Eigen::Index count, Eigen::Index length, double* work);

// The lower triangle of the Gram matrix A^T A of `count` rows of A (each
// `stride` apart, `columns` entries), added to `gram`, stored by rows
// (columns x columns): each entry takes its terms in increasing row order.
void AddGramOfRows(const double* rows, Eigen::Index stride, Eigen::Index count,
                   Eigen::Index columns, double* gram);

// The Householder QR decomposition of a matrix stored by rows, in place: R on
// and above the diagonal, each reflector's essential part below it (as
// Eigen's HouseholderQR keeps them), tau[j] for column j. Each reflector is
// made as Eigen makes one; `work` holds 2 * columns entries.
void DecomposeRows(Eigen::Ref<RowMatrixXd> a, double* tau, double* work);

// The least-squares solution of A x = y from DecomposeRows(A): Q^T y, then R's
// leading square solved.
Eigen::VectorXd SolveDecomposedRows(const Eigen::Ref<const RowMatrixXd>& qr, const double* tau,
                                    Eigen::VectorXd y);
