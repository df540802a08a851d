#!/usr/bin/env bash
# Builds the benchmarks in Release and runs gcd_bench: Gcd beside the floor
# kernel and Boost at n = 10, 100, 1000, 3000, then a table of the ratios.
# Repetitions run in random order and the table takes the fastest of each, so
# that a busy or drifting machine still gives fair ratios. Extra arguments go
# to gcd_bench (e.g. --benchmark_filter=/1000).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
install_missing "${BUILD_PACKAGES[@]}" libbenchmark-dev libboost-dev
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPOLYGCD_BUILD_BENCH=ON -DPOLYGCD_BUILD_TESTS=OFF \
  -DPOLYGCD_WERROR=ON >/dev/null
cmake --build build-bench -j "$(build_jobs)" --target gcd_bench
build-bench/bench/gcd_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true "$@"
