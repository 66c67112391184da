#!/usr/bin/env bash
# Configures a build folder the way the scripts and CI build:
#   scripts/configure.sh <source folder> <build folder> [cmake arguments...]
# Ninja, RelWithDebInfo, and Clang when it is installed: it compiles this code
# base in about half the CPU time GCC takes (scripts/ci-budget.sh). Set
# CXX to choose another compiler; GCC builds the project just as well.
set -euo pipefail
source="$1"
build="$2"
shift 2
compiler=()
if [ -z "${CXX:-}" ] && command -v clang++ >/dev/null; then
  compiler=(-DCMAKE_CXX_COMPILER=clang++)
fi
# Line tables only, not full debug information: stack traces and profiles
# still name functions, files and lines, and the build takes a fifth less CPU
# time (configure a Debug build to step through variables in gdb).
exec cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "${compiler[@]}" "$@"
