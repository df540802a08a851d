#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPOLYGCD_BUILD_TESTS=ON -DPOLYGCD_WERROR="$werror"
cmake --build build -j "$(build_jobs)"
ctest --test-dir build --output-on-failure -j "$(build_jobs)"
