#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test with
# ctest, the fuzz targets' seed regression ("fuzz_seeds") among them. Real
# fuzzing under the sanitizers is scripts/fuzz.sh, run by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/configure.sh . build >/dev/null
cmake --build build
# An entry whose window test missed a key on a loaded machine runs once
# more; a fault that comes back fails the run.
(
  cd build
  QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software \
    ctest --output-on-failure --repeat until-pass:2 -j "$(nproc)" "$@"
)
