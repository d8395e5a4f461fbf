# Sourced by the benchmark scripts.

# The middle of the numbers on standard input.
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Median and spread (lowest, quartiles, highest) of the numbers on standard input.
spread() {
  sort -n | awk '{a[NR]=$1} END {
    printf "%6.1f ms median  (min %.1f, quartiles %.1f-%.1f, max %.1f; %d runs)",
      a[int((NR+1)/2)], a[1], a[int((NR+3)/4)], a[int((3*NR+1)/4)], a[NR], NR }'
}

# The wall time of one run of a command, in milliseconds; its output goes to
# /dev/null and its exit status is ignored.
once_ms() {
  local s e
  s=$(date +%s%N)
  "$@" > /dev/null 2>&1 || true
  e=$(date +%s%N)
  awk -v d=$((e - s)) 'BEGIN { printf "%.2f\n", d / 1e6 }'
}

# The median wall time of a command over $runs runs, in milliseconds; its
# output and its exit status are ignored.
median_ms() {
  for _ in $(seq "$runs"); do
    local s e
    s=$(date +%s%N)
    "$@" > /dev/null 2>&1 || true
    e=$(date +%s%N)
    awk -v d=$((e - s)) 'BEGIN { printf "%.2f\n", d / 1e6 }'
  done | median
}

# Processor seconds a command spends over $seconds wall seconds, after two
# seconds of start-up that are not measured.
cpu_seconds() {
  "$@" > /dev/null 2>&1 &
  local pid=$!
  sleep 2
  cpu_seconds_of "$pid"
  kill "$pid"; wait "$pid" 2>/dev/null || true
}

# Nanoseconds on a processor so far of each live thread of a process, summed.
# The process's own counters tick a hundred times a second: a player using 1 %
# of a core earns ten ticks in ten seconds, and one tick more or less moved a
# ratio by a tenth.
thread_ns() { cat /proc/"$1"/task/*/schedstat 2> /dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }

# Processor seconds a running process spends over the next $seconds wall
# seconds. A thread that ends meanwhile is not counted; a player's threads
# live as long as it plays.
cpu_seconds_of() {
  local t0 t1
  t0=$(thread_ns "$1")
  sleep "$seconds"
  t1=$(thread_ns "$1")
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f\n", (b - a) / 1e9 }'
}

# A figure against its goal. A miss is printed and remembered: the script
# ends with goals_met, which fails when it missed any, and bench/run.sh, which
# sets BENCH_MISSES to a file, lists every miss at the end and fails too. A
# figure that could not be measured (empty, not a number) misses.
#   goal LABEL VALUE at-most|at-least LIMIT
bench_missed=0
goal() {
  local label=$1 value=$2 how=$3 limit=$4
  if awk -v v="$value" -v l="$limit" -v h="$how" 'BEGIN {
       if (v !~ /^-?[0-9]+(\.[0-9]*)?$/) exit 1
       exit !((h == "at-most" && v + 0 <= l + 0) || (h == "at-least" && v + 0 >= l + 0)) }'; then
    return 0
  fi
  local miss="$label: ${value:-not measured} (goal: ${how/-/ } $limit)"
  echo "  MISSED  $miss"
  bench_missed=1
  if [ -n "${BENCH_MISSES:-}" ]; then echo "$miss" >> "$BENCH_MISSES"; fi
  return 0
}
goals_met() { return "$bench_missed"; }

# A load beside the measurement: two busy processes (`yes > /dev/null`), as
# a machine running other work has. busy_start starts them, busy_stop ends
# them (by their own ids); bench_conditions lists "quiet busy", or what
# BENCH_CONDITIONS says.
busy_pids=()
busy_start() {
  local i
  for i in 1 2; do
    yes > /dev/null &
    busy_pids+=($!)
  done
}
busy_stop() {
  [ ${#busy_pids[@]} -gt 0 ] || return 0
  kill "${busy_pids[@]}" 2> /dev/null || true
  wait "${busy_pids[@]}" 2> /dev/null || true
  busy_pids=()
}
bench_conditions() { echo "${BENCH_CONDITIONS:-quiet busy}"; }
# The machine's load average over the last minute, to print beside a figure.
load_now() { cut -d' ' -f1 /proc/loadavg; }
