#!/usr/bin/env bash
# Resident memory while the program shows a 300-frame 640 x 480 animated GIF
# in its viewer, against the same program idle, both under a private X
# display and read from outside (/proc/PID/status). The GIF's frames stream:
# the goal is the idle size plus at most two frames' pixels (2 x 1.2 MB),
# where holding every frame would take 300 x 1.2 MB = 368 MB.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${SECONDS_SHOWN:-6}
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/timing.sh"
work=$(mktemp -d)
export TARNIVOX_DRIVE_C=$work
trap 'kill $bench_xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

# 300 frames of a moving test pattern, as ffmpeg writes a GIF.
ffmpeg -v error -f lavfi -i "testsrc=size=640x480:rate=25" -frames:v 300 -y "$work/anim.gif"
echo "  GIF: $(stat -c %s "$work/anim.gif") bytes, 300 frames of 640 x 480"

# The highest resident size of a program over the time shown, in kB.
peak_rss() {
  "$@" > /dev/null 2>&1 &
  local pid=$! peak=0 now
  for _ in $(seq $((seconds * 10))); do
    now=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2> /dev/null || echo 0)
    [ "$now" -gt "$peak" ] && peak=$now
    sleep 0.1
  done
  kill "$pid"; wait "$pid" 2> /dev/null || true
  echo "$peak"
}

idle=$(peak_rss "$build/bin/tarnivox")
shown=$(peak_rss "$build/bin/tarnivox" "$work/anim.gif")
frame=$((640 * 480 * 4 / 1024))
echo "  idle program          $((idle / 1024)) MB resident"
echo "  showing the GIF       $((shown / 1024)) MB resident (peak over ${seconds} s)"
frames=$(awk -v s="$shown" -v i="$idle" -v f="$frame" 'BEGIN { printf "%.1f", (s - i) / f }')
awk -v s="$shown" -v i="$idle" -v n="$frames" \
  'BEGIN { printf "  above idle            %.1f MB = %s frames of 1.2 MB (goal: at most 2)\n", (s - i) / 1024, n }'
goal "memory above idle showing a 300-frame GIF, in frames" "$frames" at-most 2
goals_met
