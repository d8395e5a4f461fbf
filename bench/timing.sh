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
