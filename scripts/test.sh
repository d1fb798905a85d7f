#!/usr/bin/env bash
# Sets up, checks formatting, builds and runs every test: a plain build with warnings as errors,
# the desktop test of the window program under Xvfb, the installed program, a smoke run of the
# benchmarks, two minutes of fuzzing (Clang, with sanitizers), then an address and
# undefined-behaviour sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-format.sh

jobs="$(nproc)"
scripts/build.sh build -DZENTRIK_WERROR=ON
ctest --test-dir build --parallel "$jobs" --output-on-failure
tests/e2e/desktop.sh build
tests/e2e/install.sh build
bench/run --smoke
mkdir -p build-fuzz
if ! fuzz/run 120 > build-fuzz/run.log 2>&1; then
    cat build-fuzz/run.log
    exit 1
fi
tail -n 8 build-fuzz/run.log
scripts/build.sh build-sanitize -DSANITIZE=ON -DZENTRIK_WERROR=ON -DZENTRIK_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --parallel "$jobs" --output-on-failure
