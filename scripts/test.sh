#!/usr/bin/env bash
# Sets up, checks formatting, builds and runs every test: a plain build with warnings as errors,
# a smoke run of the benchmarks, then an address and undefined-behaviour sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-format.sh

jobs="$(nproc)"
scripts/build.sh build -DZENTRIK_WERROR=ON
ctest --test-dir build --parallel "$jobs" --output-on-failure
bench/run --smoke
scripts/build.sh build-sanitize -DSANITIZE=ON -DZENTRIK_WERROR=ON -DZENTRIK_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --parallel "$jobs" --output-on-failure
