# Sourced by the benchmark scripts.

# The middle of the numbers on standard input.
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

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
