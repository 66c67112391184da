#!/usr/bin/env bash
# Runs what CI runs (.ci/run: scripts/test.sh) on a clean clone of one commit,
# without a compiler cache, pinned to a given number of cores, and prints
# where the time goes: configure, the build (wall and CPU seconds, the 15
# slowest steps), every ctest entry (the fuzz seed regression among them)
# and the total.
#
#   scripts/ci-budget.sh [--cores N] [--cpus LIST] [--no-tests] [--keep] [COMMIT]
#
#   COMMIT      what to build (default HEAD of this repository)
#   --cores N   cores to build and test on (default 2, the smallest CI
#               machine): ninja -jN and ctest -jN under taskset
#   --cpus LIST the CPUs taskset pins to (default 0..N-1), e.g. 4,5 on a
#               shared machine; two commits compare best in one sitting, each
#               pinned to CPUs of its own
#   --no-tests  build only
#   --keep      keep the temporary folder and say where it is
#   CXX=g++     (environment) build with that compiler instead of the one
#               scripts/configure.sh picks
#
# CPU time (user+sys of every process) is the steadier figure when other jobs
# share the machine. The budget: the whole run under 30 minutes on 2 cores.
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
    -h|--help) sed -n '2,/^set -euo/p' "$0" | grep '^#' | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "ci-budget: unknown option $1" >&2; exit 2 ;;
    *) commit="$1"; shift ;;
  esac
done
[ -n "$cpus" ] || cpus="0-$((cores - 1))"

repo="$(cd "$(dirname "$0")/.." && pwd)"
hash="$(git -C "$repo" rev-parse --verify "${commit}^{commit}")"
work="$(mktemp -d "${TMPDIR:-/tmp}/dravo-budget.XXXXXX")"
if [ "$keep" -eq 1 ]; then
  trap 'echo "kept: $work"' EXIT
else
  trap 'rm -rf "$work"' EXIT
fi

git clone -q --no-checkout "$repo" "$work/src"
git -C "$work/src" checkout -q "$hash"
"$work/src/scripts/setup.sh"

export CCACHE_DISABLE=1
# A stand-in named ccache comes first in PATH: the build takes it for its
# compiler launcher, and it runs the compiler uncached, appending
# "user sys object" of each compile to $DRAVO_PROFILE_TIMES.
export DRAVO_PROFILE_TIMES="$work/compile-times"
mkdir "$work/bin"
export PATH="$work/bin:$PATH"
cat >"$work/bin/ccache" <<'LAUNCHER'
#!/usr/bin/env bash
TIMEFORMAT='%U %S'
out=; prev=
for a in "$@"; do [ "$prev" = -o ] && out=$a; prev=$a; done
exec 3>&1 4>&2
t=$( { time "$@" 1>&3 2>&4; } 2>&1 )
rc=$?
echo "$t $out" >>"$DRAVO_PROFILE_TIMES"
exit $rc
LAUNCHER
chmod +x "$work/bin/ccache"
pin=(taskset -c "$cpus")
TIMEFORMAT='%R %U %S'
report=()

# Runs a step, records "name wall cpu" for the summary. A failed test step
# is timed and reported like the others (the run still ends in failure); a
# failed configure or build stops the run.
failed=0
step() {
  local name="$1"; shift
  local t rc=0
  { t=$( { time "$@" >"$work/$name.log" 2>&1; } 2>&1 ); } || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "ci-budget: $name failed, last lines of $work/$name.log:" >&2
    tail -n 30 "$work/$name.log" >&2
    keep=1; trap 'echo "kept: $work"' EXIT
    failed=1
    case "$name" in tests|fuzz) ;; *) return 1 ;; esac
    t=$(tail -n 1 <<<"$t")
  fi
  report+=("$(awk -v n="$name" '{ printf "%-10s wall %8.1f s   cpu %8.1f s", n, $1, $2 + $3 }' <<<"$t")")
}

echo "ci-budget: $hash on $cores cores (taskset -c $cpus), ccache off, in $work"
# The clone's own way of configuring, as CI does; a commit from before
# scripts/configure.sh existed gets the plain configure of its time.
if [ -x "$work/src/scripts/configure.sh" ]; then
  step configure "${pin[@]}" "$work/src/scripts/configure.sh" "$work/src" "$work/build"
else
  step configure "${pin[@]}" cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
step build "${pin[@]}" cmake --build "$work/build" -- -j "$cores"
if [ "$run_tests" -eq 1 ]; then
  step tests env -C "$work/build" QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software \
    "${pin[@]}" ctest --output-on-failure -j "$cores"
  # A commit whose test command still ran the fuzz targets in a build of
  # their own, after ctest.
  if grep -q 'fuzz.sh --regression' "$work/src/scripts/test.sh" && "$work/src/scripts/fuzz.sh" --available; then
    step fuzz env -C "$work/src" "${pin[@]}" scripts/fuzz.sh --regression 10
  fi
fi

echo
grep -E '^CMAKE_CXX_COMPILER:' "$work/build/CMakeCache.txt" | sed 's/^[^=]*=/compiler:  /'
printf '%s\n' "${report[@]}"
printf '%s\n' "${report[@]}" | awk '{ wall += $3; cpu += $6 } END {
  printf "%-10s wall %8.1f s   cpu %8.1f s   (%.1f min wall)\n", "total", wall, cpu, wall / 60 }'

if [ "$run_tests" -eq 1 ]; then
  echo
  echo "ctest entries (seconds, slowest first), and their sum:"
  sed -n 's/^ *[0-9]*\/[0-9]* *Test *#[0-9]*: *\([^ ]*\) \.*[^0-9]*\([0-9.]*\) sec$/\2 \1/p' "$work/tests.log" |
    sort -rn | awk '{ printf "%8.1f  %s\n", $1, $2; sum += $1 } END { printf "%8.1f  sum\n", sum }'
fi

echo
echo "fifteen slowest build steps (wall seconds from .ninja_log):"
awk -F'\t' '!/^#/ { printf "%8.1f  %s\n", ($2 - $1) / 1000, $4 }' "$work/build/.ninja_log" | sort -rn | head -n 15 || true

echo
echo "ten slowest translation units (CPU seconds, wall seconds from .ninja_log):"
# .ninja_log: start-ms end-ms mtime output hash; object files name their source.
awk -F'\t' '!/^#/ && $4 ~ /\.(o|gch)$/ { print $4 "\t" ($2 - $1) / 1000 }' "$work/build/.ninja_log" >"$work/walls"
awk 'FNR == NR { split($0, f, "\t"); wall[f[1]] = f[2]; next }
  $3 ~ /\.(o|gch)$/ {
    src = $3
    dir = src; sub(/CMakeFiles\/.*$/, "", dir)
    sub(/^.*\.dir\//, "", src); sub(/\.(o|gch)$/, "", src)
    printf "%8.1f %8.1f  %s%s\n", $1 + $2, wall[$3], dir, src
  }' "$work/walls" "$DRAVO_PROFILE_TIMES" | sort -rn | head -n 10 || true

exit "$failed"
