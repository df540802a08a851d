#!/usr/bin/env bash
# Installs what is missing, builds the program and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
install_missing "${BUILD_PACKAGES[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPOLYGCD_BUILD_TESTS=OFF
cmake --build build -j "$(build_jobs)" --target polygcd
exec build/ui/polygcd
