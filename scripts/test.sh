#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/configure.sh . build >/dev/null
cmake --build build
cd build
QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software \
  ctest --output-on-failure -j "$(nproc)" "$@"
