#!/usr/bin/env bash
# How long the window goes without answering while its viewer shows a GIF of
# under a kilobyte whose screen is 5000 x 5000 (forty 1 x 1 frames, a tenth of
# a second each), measured from outside: pingwatch.py sends the window a
# _NET_WM_PING, waits for the answer, and sends the next 5 ms later, for
# $SECONDS_SHOWN seconds. Beside it the same program showing a small still
# picture, in the same run: what the machine's own load costs a ping. Also
# the processor time the program spends meanwhile.
# Goal: no answer later than 50 ms (three frames at 60 a second).
#   gifresponse.sh BUILD
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${SECONDS_SHOWN:-10}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
source "$here/timing.sh"
work=$(mktemp -d)
export TARNIVOX_DRIVE_C=$work/c
mkdir -p "$work/c"
program=
trap 'kill $bench_xvfb ${program:-} 2> /dev/null || true; rm -rf "$work"' EXIT

"$build/bin/make_soak_media" --gif "$work/screen.gif"
ffmpeg -v error -f lavfi -i "testsrc=size=320x240:rate=1" -frames:v 1 -y "$work/still.jpg"
echo "  GIF: $(stat -c %s "$work/screen.gif") bytes, a 5000 x 5000 screen, forty 1 x 1 frames"

# "longest-ms pings over-50-ms cpu-seconds" of the program showing a picture
# given on its command line (in its viewer), after two seconds of settling.
watch() {
  (cd "$work" && exec "$build/bin/tarnivox" "$1") > /dev/null 2>&1 &
  program=$!
  local window
  window=$(timeout 40 xdotool search --sync --onlyvisible --all --pid "$program" --name '^Tarnivox 98 1.0 Beta 1$' | head -1)
  sleep 2
  /usr/bin/python3 "$here/pingwatch.py" "$window" > "$work/pings" &
  local watcher=$! t0 t1
  until grep -q ready "$work/pings" 2> /dev/null; do sleep 0.05; done
  t0=$(thread_ns "$program")
  sleep "$seconds"
  t1=$(thread_ns "$program")
  kill "$watcher"; wait "$watcher" 2> /dev/null || true
  kill "$program"; wait "$program" 2> /dev/null || true
  program=
  echo "$(tail -1 "$work/pings") $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", (b - a) / 1e9 }')"
}

read -r still_ms still_n still_over still_cpu <<< "$(watch still.jpg)"
read -r gif_ms gif_n gif_over gif_cpu <<< "$(watch screen.gif)"
printf "  a still picture   longest answer %6.1f ms (%d pings, %d over 50 ms), %.2f s of processor in %d s\n" \
  "$still_ms" "$still_n" "$still_over" "$still_cpu" "$seconds"
printf "  the GIF           longest answer %6.1f ms (%d pings, %d over 50 ms), %.2f s of processor in %d s (goal: at most 50 ms)\n" \
  "$gif_ms" "$gif_n" "$gif_over" "$gif_cpu" "$seconds"
goal "the window's longest wait for an answer showing the GIF of a 5000 x 5000 screen, ms" "$gif_ms" at-most 50
goals_met
