#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz, and runs each for a bounded time
# (FUZZ_SECONDS, 60 by default) from its committed seed corpus, copied to a
# temporary working corpus so that the repository stays as it is. Fails when a
# target crashes or reports; the input that did it is kept and named.
# FUZZ_TARGETS="formula_fuzzer gcd_file_fuzzer" builds and runs only those.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
install_missing "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
seconds=${FUZZ_SECONDS:-60}
targets=(gcd_fuzzer numerical_gcd_fuzzer strtofloat_fuzzer cell_display_fuzzer paste_fuzzer
  formula_fuzzer gcd_file_fuzzer)
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -ra targets <<<"$FUZZ_TARGETS"
fi

CC=clang CXX=clang++ configure_and_build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPOLYGCD_BUILD_FUZZ=ON -DPOLYGCD_BUILD_TESTS=OFF -DPOLYGCD_SANITIZE=address,undefined \
  -DPOLYGCD_WERROR=ON -- "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts=build-fuzz/artifacts
mkdir -p "$artifacts"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# The window's fuzzers start fonts: fontconfig keeps its configuration to the
# end of the process, which LeakSanitizer would take for a leak of the input.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}

# How long one input may take before it counts as a hang. The numerical
# divisor's worst inputs (degree 100 against 77, coprime, tolerance 1e-10)
# take 0.3 s in the program's build and some 100 times that under the
# fuzzing build's sanitizers and coverage: slow, which the benchmark
# tracks, but no hang.
timeout=${FUZZ_TIMEOUT:-120}

failed=()
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  cp fuzz/corpus/"$target"/* "$work/$target"/
  echo "== $target: ${seconds} s from $(ls fuzz/corpus/"$target" | wc -l) seeds"
  if ! "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout="$timeout" -print_final_stats=1 \
    -artifact_prefix="$artifacts/$target-" "$work/$target" 2>"$work/$target.log"; then
    tail -n 60 "$work/$target.log"
    failed+=("$target")
    echo "== $target FAILED; the input is in $artifacts/ (rerun: build-fuzz/fuzz/$target <input>)"
  else
    grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/$target.log" || true
    echo "== $target: no crash, $(ls "$work/$target" | wc -l) inputs in the working corpus"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "Fuzzing failed: ${failed[*]}"
  exit 1
fi
echo "Fuzzing: no crash in ${targets[*]}"
