// NumericalGcd at tolerance 1e-10 on random pairs of degree n and n, coprime
// or sharing a random factor (degree 10 at n = 100, 3 at n = 10) under noise
// of relative size 1e-12. Each iteration takes the next pair of a pool of 32,
// so that no single lucky pair sets the figure. After the run a table gives
// the median time per call of each case, the divisor's degree and the largest
// backward error over the pool, and the heap in use after 1001 calls and
// after a thousand more (it must not grow).
//
// Then the harder families (tests/support/NumericalFamilies.h: degree 100 and
// 100 with a factor of degree 40 to 60 under noise 1e-8 and 1e-6, a root of
// multiplicity 6 under noise, with random cofactors and with real-rooted
// ones, roots spread over 1e-4 ... 1e4), 32 pairs each, and one pair a fuzzer
// found slow (bench/FarScalesPair.h),
// every pair timed 5 times through one workspace: the median and the worst
// over the pairs of each pair's median, beside one values-only SVD of a
// 200 x 200 Sylvester matrix timed in the same run, and how many pairs got at
// least the degree they were built with.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <Eigen/Dense>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Coefficients.h"
#include "FarScalesPair.h"
#include "NumericalFamilies.h"
#include "NumericalGcd.h"
#include "Polynom.h"

namespace {

constexpr double kTolerance = 1e-10;
constexpr std::size_t kPool = 32;

struct Case {
  const char* name;
  int degree;        // of both operands
  int commonDegree;  // of the shared factor; 0 for coprime pairs
};

const Case kCases[] = {
    {"coprime/10", 10, 0},
    {"common3/10", 10, 3},
    {"coprime/100", 100, 0},
    {"common10/100", 100, 10},
};

struct Pair {
  Polynom a;
  Polynom b;
};

using support::Times;

std::vector<double> Random(std::mt19937_64& bits, int degree) {
  return support::RandomCoeffs(bits, degree);
}

Polynom WithNoise(std::vector<double> p, std::mt19937_64& bits) {
  double norm = 0.0;
  for (double x : p) {
    norm += x * x;
  }
  const double size = 1e-12 * std::sqrt(norm / static_cast<double>(p.size()));
  for (double& x : p) {
    x += size * (static_cast<double>(bits() >> 11) * 0x1p-52 - 1.0);
  }
  Polynom result;
  result.GetCoeffs() = std::move(p);
  return result;
}

std::vector<Pair> MakePool(const Case& c) {
  std::mt19937_64 bits(20261224u + static_cast<unsigned>(c.degree * 100 + c.commonDegree));
  std::vector<Pair> pool;
  for (std::size_t i = 0; i < kPool; ++i) {
    if (c.commonDegree == 0) {
      pool.push_back(
          {WithNoise(Random(bits, c.degree), bits), WithNoise(Random(bits, c.degree), bits)});
    } else {
      const std::vector<double> d = Random(bits, c.commonDegree);
      const int rest = c.degree - c.commonDegree;
      pool.push_back({WithNoise(Times(d, Random(bits, rest)), bits),
                      WithNoise(Times(d, Random(bits, rest)), bits)});
    }
  }
  return pool;
}

const std::vector<Pair>& PoolOf(const Case& c) {
  static std::map<std::string, std::vector<Pair>> pools;
  auto it = pools.find(c.name);
  if (it == pools.end()) {
    it = pools.emplace(c.name, MakePool(c)).first;
  }
  return it->second;
}

// The largest backward error over the pool; exits when a pair does not give
// the degree it was built with, since its time would then be of other work.
double CheckPool(const Case& c) {
  double largest = 0.0;
  for (const Pair& p : PoolOf(c)) {
    const NumericalGcdResult r = NumericalGcd(p.a, p.b, kTolerance);
    if (r.divisor.GetCoeffs().size() != static_cast<std::size_t>(c.commonDegree) + 1) {
      std::fprintf(stderr, "numerical_gcd_bench: %s gave degree %zu\n", c.name,
                   r.divisor.GetCoeffs().size() - 1);
      std::exit(EXIT_FAILURE);
    }
    largest = std::max(largest, r.backwardError);
  }
  return largest;
}

void BM_NumericalGcd(benchmark::State& state, const Case* c) {
  const std::vector<Pair>& pool = PoolOf(*c);
  std::size_t i = 0;
  for (auto _ : state) {
    const Pair& p = pool[i];
    i = (i + 1) % pool.size();
    NumericalGcdResult r = NumericalGcd(p.a, p.b, kTolerance);
    benchmark::DoNotOptimize(r.divisor.GetCoeffs().data());
  }
}

// Heap in use (glibc's count of allocated bytes) after one call and after a
// thousand more on the same pool.
// On the calling thread alone, before any other thread has run: glibc counts
// the chunks that each thread's cache keeps for its next allocation as in
// use, and which of them the threads hold once several have allocated and
// freed varies by a few dozen bytes from call to call.
std::pair<std::size_t, std::size_t> HeapAfterCalls(const Case& c) {
  const std::vector<Pair>& pool = PoolOf(c);
  // The workspace's buffers grow to what the pool's largest needs, and the
  // allocator's caches fill, over the first calls; after that not a byte more.
  NumericalGcdWorkspace workspace;
  workspace.SetThreads(1);
  std::size_t after[2] = {};
  for (std::size_t i = 0; i < 2001; ++i) {
    NumericalGcd(pool[i % pool.size()].a, pool[i % pool.size()].b, kTolerance, workspace);
    if (i == 1000 || i == 2000) {
      after[i / 1000 - 1] = mallinfo2().uordblks;
    }
  }
  return {after[0], after[1]};
}

// Prints as the console reporter does and keeps each case's median time per
// call (or its single run's, without repetitions).
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override {
    ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median)) {
        continue;
      }
      if (median || !times_.count(run.run_name.function_name)) {
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }

  double Time(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> times_;
};

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One values-only SVD of the Sylvester matrix of two operands of degree 100.
double SvdMilliseconds() {
  std::mt19937_64 bits(5);
  const support::Coeffs a = support::RandomCoeffs(bits, 100);
  const support::Coeffs b = support::RandomCoeffs(bits, 100);
  Eigen::MatrixXd s = Eigen::MatrixXd::Zero(200, 200);
  for (Eigen::Index j = 0; j < 100; ++j) {
    for (Eigen::Index i = 0; i <= 100; ++i) {
      s(i + j, j) = a[static_cast<std::size_t>(i)];
      s(i + j, 100 + j) = b[static_cast<std::size_t>(i)];
    }
  }
  std::vector<double> times;
  for (int run = 0; run < 11; ++run) {
    const auto start = std::chrono::steady_clock::now();
    Eigen::BDCSVD<Eigen::MatrixXd> svd(s);
    benchmark::DoNotOptimize(svd.singularValues().data());
    times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
  }
  return Median(times);
}

struct Family {
  const char* name;
  support::BuiltPair (*make)(std::mt19937_64&);
  std::size_t pairs;
};

const Family kFamilies[] = {
    {"noise 1e-8", [](std::mt19937_64& bits) { return support::NoisyPair(bits, 1e-7); }, kPool},
    {"noise 1e-6", [](std::mt19937_64& bits) { return support::NoisyPair(bits, 1e-5); }, kPool},
    {"multiple root", support::MultipleRootPair, kPool},
    {"mult., real", support::MultipleRootRealPair, kPool},
    {"wide range", support::WideRangePair, kPool},
    {"far scales", [](std::mt19937_64&) { return bench::FarScalesPair(); }, 1},
};

void FamilyTable() {
  const double svd = SvdMilliseconds();
  std::printf("\n%-14s %6s %10s %10s %8s %9s %9s %7s %16s\n", "family", "pairs", "median ms",
              "worst ms", "/SVD", "worst/SVD", "degree >=", "above", "largest backward");
  NumericalGcdWorkspace workspace;
  for (const Family& f : kFamilies) {
    std::mt19937_64 bits(20261226u);
    std::vector<support::BuiltPair> pairs;
    for (std::size_t i = 0; i < f.pairs; ++i) {
      pairs.push_back(f.make(bits));
    }
    std::vector<std::vector<double>> times(pairs.size());
    std::size_t reached = 0;
    std::size_t above = 0;
    double largest = 0.0;
    for (int run = 0; run < 5; ++run) {
      for (std::size_t i = 0; i < pairs.size(); ++i) {
        const Polynom a = support::Make(pairs[i].a);
        const Polynom b = support::Make(pairs[i].b);
        const auto start = std::chrono::steady_clock::now();
        const NumericalGcdResult r = NumericalGcd(a, b, pairs[i].tolerance, workspace);
        times[i].push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        if (run == 0) {
          const int built = static_cast<int>(pairs[i].factor.size()) - 1;
          const int found = r.divisor.Degree();
          reached += found >= built ? 1 : 0;
          above += found > built ? 1 : 0;
          largest = std::max(largest, r.backwardError);
          if (found < built) {
            std::printf("  %s pair %zu: degree %d, built %d\n", f.name, i, found, built);
          }
        }
      }
    }
    std::vector<double> medians;
    for (const std::vector<double>& t : times) {
      medians.push_back(Median(t));
    }
    const double median = Median(medians);
    const double worst = *std::max_element(medians.begin(), medians.end());
    std::printf("%-14s %6zu %10.2f %10.2f %8.2f %9.2f %6zu/%zu %7zu %16.2e\n", f.name, pairs.size(),
                median, worst, median / svd, worst / svd, reached, pairs.size(), above, largest);
  }
  std::printf(
      "\n\"degree >=\": pairs that got at least the degree of the factor they were built with\n"
      "(a shortfall is listed above the table); \"above\": pairs that got more, within the\n"
      "tolerance. One values-only SVD (Eigen's BDCSVD) of a 200 x 200 Sylvester matrix: %.2f ms.\n"
      "Goal at degree 100 and 100 on the noisy families: median at most 4 ms, worst at most 15.\n",
      svd);
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::pair<std::size_t, std::size_t>> heap;
  for (const Case& c : kCases) {
    heap[c.name] = HeapAfterCalls(c);
  }
  std::map<std::string, double> errors;
  for (const Case& c : kCases) {
    errors[c.name] = CheckPool(c);
    benchmark::RegisterBenchmark((std::string("BM_NumericalGcd/") + c.name).c_str(),
                                 BM_NumericalGcd, &c)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-14s %6s %12s %8s %16s %12s %12s\n", "case", "degree", "median us", "divisor",
              "largest backward", "heap at 1001", "at 2001");
  for (const Case& c : kCases) {
    const auto [once, later] = heap[c.name];
    std::printf("%-14s %6d %12.1f %8d %16.2e %12zu %12zu\n", c.name, c.degree,
                reporter.Time(std::string("BM_NumericalGcd/") + c.name), c.commonDegree,
                errors[c.name], once, later);
  }
  std::printf(
      "\nTolerance 1e-10, noise 1e-12. Times: median over the repetitions, per call. Goal: at\n"
      "most 10 ms at degree 100, and the heap after 2001 calls as after 1001.\n");
  FamilyTable();
  return 0;
}
