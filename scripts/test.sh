#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test with
# ctest, the fuzz targets' seed regression ("fuzz_seeds") among them. Real
# fuzzing under the sanitizers is scripts/fuzz.sh, run by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/configure.sh . build >/dev/null
cmake --build build
# Each entry runs once: a test that fails once is a fault to find.
(
  cd build
  QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software \
    ctest --output-on-failure -j "$(nproc)" "$@"
)
