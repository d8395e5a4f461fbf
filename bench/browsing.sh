#!/usr/bin/env bash
# Browsing pictures with a key held down, measured from outside: the real
# program under a private X display, real key presses (xdotool) at a fixed
# rate down a list of large JPEGs, and the preview square's changes on
# screen (paintwatch.py). Prints previews painted per second while the
# keys move and the lag from the last key to the last preview, beside
# `djpeg -scale 1/8` decoding the same files one after another in the same run.
set -euo pipefail
build=$(cd "$1" && pwd)
count=${FILES:-200}
rate=${KEYS_PER_SECOND:-30}
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/timing.sh"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
export TARNIVOX_DRIVE_C=$work/c
mkdir -p "$work/c" "$work/photos"
trap 'kill $bench_xvfb 2>/dev/null || true; kill ${watcher:-} ${program:-} 2>/dev/null || true; rm -rf "$work"' EXIT

# Ten 6000 x 4000 pictures (24 MP), each under a tenth of the names, in
# turn: neighbours differ, so each new preview changes the square.
ffmpeg -v error -f lavfi -i "testsrc=size=6000x4000:rate=1" -frames:v 10 -q:v 3 -y "$work/big%d.jpg"
for i in $(seq 1 "$count"); do ln "$work/big$(( (i - 1) % 10 + 1 )).jpg" "$work/photos/p$(printf %04d "$i").jpg"; done

start=$(date +%s%N)
for f in "$work"/photos/*.jpg; do djpeg -scale 1/8 "$f" > /dev/null; done
end=$(date +%s%N)
djpeg_rate=$(awk -v n="$count" -v ns=$((end - start)) 'BEGIN { printf "%.1f", n / (ns / 1e9) }')

(cd "$work/photos" && exec "$build/bin/tarnivox") > /dev/null 2>&1 &
program=$!
# By this process and its title together (--all): another Tarnivox on the
# display, or another window of this one, is not taken for it.
window=$(xdotool search --sync --onlyvisible --all --pid "$program" --name '^Tarnivox 98 1.0 Beta 1$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
# The Image tab's page, where File1 and the preview square Image2 sit (their
# places in twips / 15), as it lies in the window (measured on a screenshot).
page_x=${PAGE_X:-34} page_y=${PAGE_Y:-105}
xdotool mousemove --window "$window" $((page_x + 2680 / 15 + 40)) $((page_y + 1680 / 15 + 6)) click 1
sleep 1
/usr/bin/python3 "$here/paintwatch.py" "$window" $((page_x + 3385 / 15)) $((page_y + 240 / 15)) 87 87 > "$work/paints" &
watcher=$!
until grep -q ready "$work/paints" 2> /dev/null; do sleep 0.05; done
keys=()
for _ in $(seq 2 "$count"); do keys+=(Down); done
first=$(date +%s%N)
xdotool key --delay $((1000 / rate)) "${keys[@]}"
last=$(( $(date +%s%N) - 1000000000 / rate ))  # xdotool waits its delay after the last key too
sleep 3
kill "$watcher" "$program"

lag=$(awk -v last=$((last / 1000000)) '$1 != "ready" { t = $1 + 0; if (t > lastPaint) lastPaint = t } END { if (lastPaint) printf "%d", lastPaint - last }' "$work/paints")
awk -v first=$((first / 1000000)) -v last=$((last / 1000000)) -v djpeg="$djpeg_rate" -v rate="$rate" -v n="$count" '
  $1 != "ready" { t = $1 + 0; if (t >= first && t <= last) during++; if (t > lastPaint) lastPaint = t }
  END {
    seconds = (last - first) / 1000
    printf "  %d keys at %d a second over %.1f s\n", n - 1, rate, seconds
    printf "  djpeg -scale 1/8      %s files a second\n", djpeg
    printf "  previews painted      %.1f a second while the keys moved (%d)\n", during / seconds, during
    printf "  ratio                 %.2f of djpeg\n", (during / seconds) / djpeg
    printf "  last preview          %d ms after the last key (goal: at most 100 ms)\n", lastPaint - last
  }' "$work/paints"
goal "the last preview after the last key, ms" "$lag" at-most 100
goals_met
