#!/usr/bin/env bash
# What a playing position bar costs: processor time of Tarnivox playing a
# wave file from its command line (the Sound tab's bar moving) against a bare
# Qt Multimedia player of the same file, over the same seconds, in turn.
set -euo pipefail
build=$1
seconds=${SECONDS_PLAYED:-10}
source "$(dirname "$0")/xvfb.sh"
export QT_MEDIA_BACKEND=gstreamer
work=$(mktemp -d)
export TARNIVOX_DRIVE_C=$work/drive_c
"$build/bin/make_bench_media" "$work/tone.wav"

# Processor seconds a command spends over the given wall seconds.
cpu_seconds() {
  "$@" > /dev/null 2>&1 &
  local pid=$!
  sleep 2  # start-up is not what is measured
  local t0 t1
  t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$seconds"
  t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  awk -v a="$t0" -v b="$t1" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.3f\n", (b - a) / hz }'
}

bare=$(cpu_seconds "$build/bin/bench_bare_player" "$work/tone.wav")
ours=$(cpu_seconds "$build/bin/tarnivox" "$work/tone.wav")
echo "  bare player        $bare s of processor in $seconds s"
echo "  Tarnivox playing   $ours s"
awk -v a="$ours" -v b="$bare" -v s="$seconds" \
  'BEGIN { printf "  the bar costs      %.2f%% of a core (goal: at most 2%%)\n", (a - b) / s * 100 }'
rm -rf "$work"
