#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan and runs the whole test suite through CTest. Any report fails the
# run: UndefinedBehaviorSanitizer does not recover, and leaks count, except
# those that tools/lsan.supp lays at the door of system libraries (Qt's and
# fontconfig's caches, which they keep until the process ends).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOLYGCD_BUILD_TESTS=ON \
  -DPOLYGCD_SANITIZE=address,undefined -DPOLYGCD_WERROR=ON >/dev/null
cmake --build build-asan -j "$(build_jobs)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$(build_jobs)"
echo "Sanitizers: the test suite passed with no report"
