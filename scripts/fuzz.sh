#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang into build-fuzz/ and runs them.
#
#   scripts/fuzz.sh [target|all] [seconds]   each target for the given time (default 60 s),
#                                             growing its corpus in build-fuzz/fuzz/corpus/<target>
#   scripts/fuzz.sh --regression [seconds]   each target for that long from its seeds only (default 10 s)
#   scripts/fuzz.sh --available              exit 0 when clang can build a fuzz target here
#
# DRAVO_FUZZ_JOBS=n runs n targets at a time (default 1); every run is niced.
# Prints, per target, executions, coverage and any crash with its reproducer;
# exits non-zero when a target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."

available() {
  command -v clang++ >/dev/null 2>&1 || return 1
  local probe
  probe=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }\n' >"$probe/probe.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1
  local status=$?
  rm -rf "$probe"
  return $status
}

mode=run
if [ "${1:-}" = --available ]; then
  available
  exit $?
elif [ "${1:-}" = --regression ]; then
  mode=regression
  shift
  selected=all
  seconds=${1:-10}
else
  selected=${1:-all}
  seconds=${2:-60}
fi

# The regression form runs where clang is already there (--available).
if [ "$mode" = run ]; then
  DRAVO_FUZZ=1 scripts/setup.sh
fi
build=build-fuzz
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVO_FUZZ=ON \
    -DDRAVO_BUILD_TESTS=OFF -DDRAVO_BUILD_BENCH=OFF >/dev/null
fi
nice cmake --build "$build" --target fuzz_all

targets=()
for source in fuzz/fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  name=${name#fuzz_}
  if [ "$selected" = all ] || [ "$selected" = "$name" ] || [ "$selected" = "fuzz_$name" ]; then
    targets+=("$name")
  fi
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no target named $selected" >&2
  exit 2
fi

out="$build/fuzz"
mkdir -p "$out/logs" "$out/artifacts" "$out/corpus"

run_one() {
  local name=$1 work
  if [ "$mode" = regression ]; then
    work=$(mktemp -d)
  else
    work="$out/corpus/$name"
    mkdir -p "$work"
  fi
  local seeds=()
  for dir in "fuzz/corpus/$name" "$out/seeds/$name"; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  mkdir -p "$out/artifacts/$name"
  local status=0
  nice "$out/fuzz_$name" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/$name/" "$work" "${seeds[@]}" >"$out/logs/$name.log" 2>&1 || status=$?
  [ "$mode" = regression ] && rm -rf "$work"
  return $status
}

report() {
  local name=$1 status=$2 log="$out/logs/$1.log"
  local executions coverage
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*' "$log" | tail -n1 || true)
  if [ "$status" -eq 0 ]; then
    echo "fuzz_$name: ${executions:-?} executions in ${seconds} s, ${coverage:-no coverage line}"
  else
    local artifact
    artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n1)
    echo "fuzz_$name: CRASH after ${executions:-?} executions (${coverage:-?}); log $log"
    grep -m3 -E 'ERROR: |Property broken|runtime error' "$log" | sed 's/^/  /' || true
    [ -n "$artifact" ] && echo "  reproduce: $out/fuzz_$name $artifact"
  fi
}

jobs=${DRAVO_FUZZ_JOBS:-1}
failed=0
pids=()
names=()
flush() {
  local i
  for i in "${!pids[@]}"; do
    local status=0
    wait "${pids[$i]}" || status=$?
    report "${names[$i]}" "$status"
    [ "$status" -eq 0 ] || failed=1
  done
  pids=()
  names=()
}
for name in "${targets[@]}"; do
  run_one "$name" &
  pids+=($!)
  names+=("$name")
  [ ${#pids[@]} -ge "$jobs" ] && flush
done
flush
exit $failed
