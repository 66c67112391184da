#!/usr/bin/env bash
# Builds a fresh clone of one commit the way CI does (no compiler cache) on a
# given number of cores and prints where the time goes.
#
#   scripts/build-profile.sh [--cores N] [--cpus LIST] [--no-tests] [--keep] [COMMIT]
#
#   COMMIT      what to build (default HEAD of this repository)
#   --cores N   cores to build and test on (default 2): ninja -jN and ctest -jN
#               under taskset
#   --cpus LIST the CPUs taskset pins to (default 0..N-1), e.g. 4,5 on a shared machine
#   --no-tests  build only
#   --keep      keep the temporary folder and say where it is
#
# Prints wall and CPU time (user+sys of every process) of configure, build and
# tests, and the ten slowest translation units from ninja's log. CPU time is the
# steadier figure when other jobs share the machine.
set -euo pipefail

cores=2
cpus=""
run_tests=1
keep=0
commit=HEAD
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --no-tests) run_tests=0; shift ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "build-profile: unknown option $1" >&2; exit 2 ;;
    *) commit="$1"; shift ;;
  esac
done
[ -n "$cpus" ] || cpus="0-$((cores - 1))"

repo="$(cd "$(dirname "$0")/.." && pwd)"
hash="$(git -C "$repo" rev-parse --verify "${commit}^{commit}")"
work="$(mktemp -d "${TMPDIR:-/tmp}/dravo-profile.XXXXXX")"
if [ "$keep" -eq 1 ]; then
  trap 'echo "kept: $work"' EXIT
else
  trap 'rm -rf "$work"' EXIT
fi

git clone -q --no-checkout "$repo" "$work/src"
git -C "$work/src" checkout -q "$hash"
"$work/src/scripts/setup.sh"

export CCACHE_DISABLE=1
pin=(taskset -c "$cpus")
TIMEFORMAT='%R %U %S'
report=()

# Runs a step, records "name wall cpu" for the summary.
step() {
  local name="$1"; shift
  local t
  { t=$( { time "$@" >"$work/$name.log" 2>&1; } 2>&1 ); } || {
    echo "build-profile: $name failed, last lines of $work/$name.log:" >&2
    tail -n 30 "$work/$name.log" >&2
    keep=1; trap 'echo "kept: $work"' EXIT
    return 1
  }
  report+=("$(awk -v n="$name" '{ printf "%-10s wall %8.1f s   cpu %8.1f s", n, $1, $2 + $3 }' <<<"$t")")
}

echo "build-profile: $hash on $cores cores (taskset -c $cpus), ccache off, in $work"
step configure "${pin[@]}" cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
step build "${pin[@]}" cmake --build "$work/build" -- -j "$cores"
if [ "$run_tests" -eq 1 ]; then
  step tests env -C "$work/build" QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software \
    "${pin[@]}" ctest --output-on-failure -j "$cores"
fi

echo
printf '%s\n' "${report[@]}"
echo
echo "ten slowest translation units (seconds, from .ninja_log):"
# .ninja_log: start-ms end-ms mtime output hash; object files name their source.
awk -F'\t' '!/^#/ && $4 ~ /\.o$/ {
    src = $4
    dir = src; sub(/CMakeFiles\/.*$/, "", dir)
    sub(/^.*\.dir\//, "", src); sub(/\.o$/, "", src)
    printf "%8.1f  %s%s\n", ($2 - $1) / 1000, dir, src
  }' "$work/build/.ninja_log" | sort -rn | head -n 10
