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

# Processor seconds a running process spends over the next $seconds wall seconds.
cpu_seconds_of() {
  local t0 t1
  t0=$(awk '{print $14 + $15}' "/proc/$1/stat")
  sleep "$seconds"
  t1=$(awk '{print $14 + $15}' "/proc/$1/stat")
  awk -v a="$t0" -v b="$t1" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.3f\n", (b - a) / hz }'
}
