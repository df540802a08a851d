#include "Roots.h"

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <limits>

// Roots as the eigenvalues of the companion matrix: Edelman and Murakami,
// "Polynomial roots from companion matrix eigenvalues", Math. Comp. 64 (1995).

namespace {

using Eigen::Index;

constexpr double kEps = std::numeric_limits<double>::epsilon();

std::vector<std::complex<double>> Eigenvalues(const std::vector<double>& c) {
  const Index n = static_cast<Index>(c.size()) - 1;
  Eigen::MatrixXd companion = Eigen::MatrixXd::Zero(n, n);
  const double lead = c.back();
  for (Index i = 0; i < n; ++i)
    companion(i, n - 1) = -c[static_cast<std::size_t>(i)] / lead;
  for (Index i = 1; i < n; ++i)
    companion(i, i - 1) = 1.0;
  // The solver balances the matrix first, which keeps roots of very
  // different sizes accurate.
  Eigen::EigenSolver<Eigen::MatrixXd> solver(companion, false);
  std::vector<std::complex<double>> values;
  if (solver.info() != Eigen::Success)
    return values;
  for (Index i = 0; i < n; ++i)
    values.push_back(solver.eigenvalues()(i));
  return values;
}

bool Before(std::complex<double> a, std::complex<double> b) {
  return a.real() != b.real() ? a.real() < b.real() : a.imag() < b.imag();
}

}  // namespace

std::vector<Root> Roots(Polynom p, double tolerance) {
  p.Trim();
  const std::vector<double>& c = p.GetCoeffs();
  std::vector<Root> roots;
  if (c.size() < 2)
    return roots;
  std::vector<std::complex<double>> values = Eigenvalues(c);
  std::sort(values.begin(), values.end(), Before);

  // Greedy clusters: each root not yet taken gathers its nearest untaken
  // neighbours while the cluster stays within the reach of its size.
  std::vector<bool> taken(values.size(), false);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (taken[i])
      continue;
    std::vector<std::size_t> cluster{i};
    std::complex<double> mean = values[i];
    for (;;) {
      std::size_t nearest = values.size();
      for (std::size_t j = 0; j < values.size(); ++j) {
        if (!taken[j] && std::find(cluster.begin(), cluster.end(), j) == cluster.end() &&
            (nearest == values.size() ||
             std::abs(values[j] - mean) < std::abs(values[nearest] - mean)))
          nearest = j;
      }
      if (nearest == values.size())
        break;
      std::vector<std::size_t> grown = cluster;
      grown.push_back(nearest);
      std::complex<double> sum = 0;
      for (std::size_t k : grown)
        sum += values[k];
      const std::complex<double> grownMean = sum / static_cast<double>(grown.size());
      double spread = 0;
      for (std::size_t k : grown)
        spread = std::max(spread, std::abs(values[k] - grownMean));
      const double reach = 2 * std::pow(tolerance, 1.0 / static_cast<double>(grown.size())) *
                           std::max(1.0, std::abs(grownMean));
      if (spread > reach)
        break;
      cluster = std::move(grown);
      mean = grownMean;
    }
    for (std::size_t k : cluster)
      taken[k] = true;
    // Of a conjugate pair only the upper root stays; a cluster that holds
    // both of a pair (a real root perturbed into two) has a mean on the
    // real axis but for rounding.
    const int multiplicity = static_cast<int>(cluster.size());
    if (std::abs(mean.imag()) <= 8 * kEps * std::abs(mean))
      mean.imag(0);
    if (mean.imag() >= 0)
      roots.push_back({mean, multiplicity});
  }
  std::sort(roots.begin(), roots.end(),
            [](const Root& a, const Root& b) { return Before(a.value, b.value); });
  return roots;
}
