#!/usr/bin/env bash
# Start-up time: from starting a program to its window being shown on an X
# display, for Tarnivox and for a bare Qt window of the same shape, in turn.
set -euo pipefail
build=$1
runs=${RUNS:-15}
source "$(dirname "$0")/xvfb.sh"
drive_c=$(mktemp -d)
export TARNIVOX_DRIVE_C=$drive_c

# Milliseconds from start until a visible window has the title.
time_to_window() {
  local title=$1; shift
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null 2>&1 &
  local pid=$!
  # xdotool's own --sync polls only twice a second: poll here instead.
  until xdotool search --onlyvisible --name "$title" > /dev/null 2>&1; do sleep 0.005; done
  end=$(date +%s%N)
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo $(( (end - start) / 1000000 ))
}

. "$(dirname "$0")/timing.sh"

ours=(); bare=()
for _ in $(seq "$runs"); do
  ours+=("$(time_to_window '^Tarnivox 98 1.0 Beta 1$' "$build/bin/tarnivox")")
  bare+=("$(time_to_window '^Bare baseline window$' "$build/bin/bench_bare_window")")
done
o=$(printf '%s\n' "${ours[@]}" | median)
b=$(printf '%s\n' "${bare[@]}" | median)
echo "  bare Qt window   $b ms (median of $runs)"
echo "  Tarnivox         $o ms"
awk -v o="$o" -v b="$b" 'BEGIN { printf "  ratio            %.2fx (goal: at most 1.3x)\n", o / b }'
rm -rf "$drive_c"
