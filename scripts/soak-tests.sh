#!/usr/bin/env bash
# Runs the whole ctest of build/ N times in a row, pinned to the given CPUs,
# with a busy loop of its own on each of them beside the tests, and with
# listeners of its own on 127.0.0.1:21967, 21968 and 21969 (the default
# ports of the displayboard link, the serial hub and the PC-to-PC link) that
# log every connection they get: no test may reach a port it did not open.
# Prints every failure (entry, class, function, row, message) and every
# connection a listener saw; exits non-zero on either.
#
#   scripts/soak-tests.sh [--cpus LIST] [--lanes K] [--no-load] N [ctest arguments...]
#
#   N           how many whole ctest runs
#   --cpus LIST the CPUs to pin to (taskset form, default 0,1: a 2-core device)
#   --lanes K   split the CPUs into K equal lanes, each running its share of
#               the N runs at the same time as the others, pinned to its own
#               CPUs with its own busy loops (0-5 with 3 lanes: three 2-core
#               devices side by side, all watched by the same listeners)
#   --no-load   no busy loops beside the tests
#
# Build first (scripts/test.sh). Each run's full output stays in
# build/soak/run-<i>.log.
set -euo pipefail
cd "$(dirname "$0")/.."

cpus="0,1"
lanes=1
load=1
while [ $# -gt 0 ]; do
  case "$1" in
    --cpus) cpus="$2"; shift 2 ;;
    --lanes) lanes="$2"; shift 2 ;;
    --no-load) load=0; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | grep '^#' | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "soak: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: scripts/soak-tests.sh [--cpus LIST] [--lanes K] [--no-load] N [ctest arguments...]" >&2; exit 2; }
runs="$1"
shift
[ -d build ] || { echo "soak: no build/ folder: run scripts/test.sh first" >&2; exit 2; }

# The CPUs of a taskset list, one per line ("0-2,5" gives 0 1 2 5).
cpu_list=$(python3 -c '
import sys
out = []
for part in sys.argv[1].split(","):
    a, _, b = part.partition("-")
    out += range(int(a), int(b or a) + 1)
print(" ".join(map(str, out)))' "$cpus")
cores=$(( $(wc -w <<<"$cpu_list") / lanes ))
[ "$cores" -ge 1 ] && [ $(( cores * lanes )) -eq "$(wc -w <<<"$cpu_list")" ] \
  || { echo "soak: $(wc -w <<<"$cpu_list") CPUs do not split into $lanes equal lanes" >&2; exit 2; }
# Each lane's CPUs in taskset form.
lane_cpus=()
for lane in $(seq 0 $((lanes - 1))); do
  lane_cpus+=("$(tr ' ' '\n' <<<"$cpu_list" | sed -n "$((lane * cores + 1)),$(((lane + 1) * cores))p" | paste -sd,)")
done

out=build/soak
rm -rf "$out"
mkdir -p "$out"
connections="$out/connections.log"
: >"$connections"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# The listeners: each accepts, logs the peer and the time, and closes.
python3 - "$connections" 21967 21968 21969 <<'LISTEN' &
import datetime, selectors, socket, sys
log = open(sys.argv[1], "a", buffering=1)
selector = selectors.DefaultSelector()
for port in map(int, sys.argv[2:]):
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        server.bind(("127.0.0.1", port))
    except OSError as error:
        print(f"soak: cannot listen on 127.0.0.1:{port}: {error}", file=sys.stderr)
        sys.exit(3)
    server.listen(64)
    selector.register(server, selectors.EVENT_READ, port)
print("listening", flush=True)
while True:
    for key, _ in selector.select():
        client, peer = key.fileobj.accept()
        log.write(f"{datetime.datetime.now():%H:%M:%S.%f} port {key.data} from {peer[0]}:{peer[1]}\n")
        client.close()
LISTEN
pids+=($!)
sleep 1
if ! kill -0 "${pids[0]}" 2>/dev/null; then
  echo "soak: the listeners did not start" >&2
  exit 2
fi

if [ "$load" -eq 1 ]; then
  for cpu in $cpu_list; do
    taskset -c "$cpu" sh -c 'while :; do :; done' &
    pids+=($!)
  done
fi

echo "soak: $runs runs of ctest on CPUs $cpus ($lanes lane(s) of $cores cores), load beside: $([ "$load" -eq 1 ] && echo yes || echo no)"
failures="$out/failures.log"
: >"$failures"
# One lane runs the runs i, i+lanes, ... in a row on its own CPUs.
run_lane() {
  local lane="$1" lcpus="$2"
  shift 2
  local i log start rc seconds
  for i in $(seq $((lane + 1)) "$lanes" "$runs"); do
    log="$out/run-$i.log"
    start=$(date +%s)
    rc=0
    (cd build && QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software \
      taskset -c "$lcpus" ctest --output-on-failure -j "$cores" "$@") >"$log" 2>&1 || rc=$?
    seconds=$(( $(date +%s) - start ))
    if [ "$rc" -eq 0 ]; then
      echo "run $i (CPUs $lcpus): passed in ${seconds} s"
      continue
    fi
    echo "run $i (CPUs $lcpus): FAILED in ${seconds} s"
    echo "$i" >>"$out/failed-runs"
    # The failed entries, then each QtTest failure with its location.
    python3 - "$log" "$i" <<'FAILURES' | tee -a "$failures"
import re, sys
text = open(sys.argv[1], errors="replace").read().splitlines()
run = sys.argv[2]
entry = None
for n, line in enumerate(text):
    m = re.match(r"\s*\d+/\d+ Test\s+#\d+: (\S+) \.*\**\s*(.*?)\s+[\d.]+ sec$", line)
    if m and "Passed" not in m.group(2):
        print(f"  run {run} entry {m.group(1)}: {m.group(2).strip()}")
    m = re.match(r"\s*Start\s+\d+: (\S+)", line)
    if m:
        entry = m.group(1)
    m = re.match(r"(FAIL!|XPASS|QFATAL)\s*:\s*(\S+?)::([^(\s]+)\((.*?)\)(?:\s+(.*))?$", line)
    if m:
        cls, func, row, message = m.group(2), m.group(3), m.group(4), m.group(5) or ""
        loc = text[n + 1].strip() if n + 1 < len(text) and "Loc:" in text[n + 1] else ""
        print(f"    {cls}::{func} [{row}] {message} {loc}")
FAILURES
  done
}
: >"$out/failed-runs"
lane_pids=()
for lane in $(seq 0 $((lanes - 1))); do
  run_lane "$lane" "${lane_cpus[$lane]}" "$@" &
  lane_pids+=($!)
done
for pid in "${lane_pids[@]}"; do wait "$pid"; done
failed_runs=$(wc -l <"$out/failed-runs")

echo
seen=$(wc -l <"$connections")
if [ "$seen" -gt 0 ]; then
  echo "soak: $seen connections reached the listeners on 21967-21969:"
  cat "$connections"
else
  echo "soak: no connection reached the listeners on 21967-21969"
fi
echo "soak: $failed_runs of $runs runs failed"
[ "$failed_runs" -eq 0 ] && [ "$seen" -eq 0 ]
