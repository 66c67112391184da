#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test; then,
# when clang is there, every fuzz target for 10 s on its seeds (build-fuzz/;
# DRAVO_SKIP_FUZZ=1 leaves that out).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/configure.sh . build >/dev/null
cmake --build build
(
  cd build
  QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software \
    ctest --output-on-failure -j "$(nproc)" "$@"
)
# The fuzz targets on their seeds, as a regression check, where clang can build them.
if [ "${DRAVO_SKIP_FUZZ:-0}" = 0 ] && scripts/fuzz.sh --available; then
  scripts/fuzz.sh --regression 10
fi
