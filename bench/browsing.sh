#!/usr/bin/env bash
# Browsing pictures with a key held down, measured from outside: the real
# program under a private X display, real key presses (xdotool) at a fixed
# rate down a list of large JPEGs, and the preview square's changes on
# screen (paintwatch.py). Each round prints the longest time the keys moved
# with no new preview shown, and the lag from the last key to the last
# preview. The floor is one `djpeg -scale 1/8` of the same files (the median
# of FLOOR_RUNS), timed right before each round: rounds run quiet, then beside
# two busy processes (`yes > /dev/null`), each against its own floor.
# Goals: the longest gap at most two floor decodes, the last preview at most
# one floor decode plus 50 ms after the last key (medians of the rounds).
#   browsing.sh BUILD   (FILES, KEYS_PER_SECOND, ROUNDS, BENCH_CONDITIONS)
set -euo pipefail
build=$(cd "$1" && pwd)
count=${FILES:-200}
rate=${KEYS_PER_SECOND:-30}
rounds=${ROUNDS:-7}
runs=${FLOOR_RUNS:-5}
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/timing.sh"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
export TARNIVOX_DRIVE_C=$work/c
mkdir -p "$work/c" "$work/photos"
trap 'busy_stop; kill $bench_xvfb 2>/dev/null || true; kill ${watcher:-} ${program:-} 2>/dev/null || true; rm -rf "$work"' EXIT

# Ten 6000 x 4000 pictures (24 MP), each under a tenth of the names, in
# turn: neighbours differ, so each new preview changes the square. Grain
# over the test pattern gives them a camera's entropy (4 MB each; a clean
# pattern decodes at an eighth in 12 ms, faster than keys come, and every
# gap is then just the time between two keys).
ffmpeg -v error -f lavfi -i "testsrc=size=6000x4000:rate=1,noise=alls=16:allf=t" -frames:v 10 -q:v 3 -y "$work/big%d.jpg"
for i in $(seq 1 "$count"); do ln "$work/big$(( (i - 1) % 10 + 1 )).jpg" "$work/photos/p$(printf %04d "$i").jpg"; done

# One round: the program started afresh, the first row clicked, then Down
# held. Prints "GAP LAG" in milliseconds, then the previews shown while the
# keys moved and how many that is a second.
round() {
  (cd "$work/photos" && exec "$build/bin/tarnivox") > /dev/null 2>&1 &
  program=$!
  # By this process and its title together (--all): another Tarnivox on the
  # display, or another window of this one, is not taken for it.
  local window
  window=$(xdotool search --sync --onlyvisible --all --pid "$program" --name '^Tarnivox 98 1.0 Beta 1$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # The Image tab's page, where File1 and the preview square Image2 sit
  # (their places in twips / 15), as it lies in the window.
  local page_x=${PAGE_X:-34} page_y=${PAGE_Y:-105}
  xdotool mousemove --window "$window" $((page_x + 2680 / 15 + 40)) $((page_y + 1680 / 15 + 6)) click 1
  sleep 1.5
  /usr/bin/python3 "$here/paintwatch.py" "$window" $((page_x + 3385 / 15)) $((page_y + 240 / 15)) 87 87 > "$work/paints" &
  watcher=$!
  until grep -q ready "$work/paints" 2> /dev/null; do sleep 0.05; done
  local keys=() first last
  for _ in $(seq 2 "$count"); do keys+=(Down); done
  first=$(date +%s%N)
  xdotool key --delay $((1000 / rate)) "${keys[@]}"
  last=$(( $(date +%s%N) - 1000000000 / rate ))  # xdotool waits its delay after the last key too
  # The last preview: the square stands still for two seconds (a minute at most).
  local quiet_since=$(( $(date +%s%N) / 1000000 )) seen=0 lines
  while :; do
    lines=$(wc -l < "$work/paints")
    if [ "$lines" != "$seen" ]; then seen=$lines quiet_since=$(( $(date +%s%N) / 1000000 )); fi
    [ $(( $(date +%s%N) / 1000000 - quiet_since )) -ge 2000 ] && break
    [ $(( $(date +%s%N) / 1000000 - last / 1000000 )) -ge 60000 ] && break
    sleep 0.1
  done
  kill "$watcher" "$program" 2> /dev/null || true
  wait "$program" 2> /dev/null || true
  watcher= program=
  # Gaps between the first key, each preview shown while the keys moved,
  # and the last key; the lag from the last key to the last preview.
  awk -v first=$((first / 1000000)) -v last=$((last / 1000000)) '
    $1 != "ready" { t = $1 + 0; if (t > first && t <= last) during[n++] = t; if (t > lastPaint) lastPaint = t }
    END {
      prev = first; gap = 0
      for (i = 0; i < n; i++) { if (during[i] - prev > gap) gap = during[i] - prev; prev = during[i] }
      if (last - prev > gap) gap = last - prev
      if (lastPaint <= last) { print "no preview after the last key" > "/dev/stderr"; exit 1 }
      printf "%d %d %d %.2f\n", gap, lastPaint - last, n, n * 1000 / (last - first)
    }' "$work/paints"
  # With BROWSING_GAPS=1, each round's five longest gaps and when they began
  # (ms after the first key), on standard error.
  if [ -n "${BROWSING_GAPS:-}" ]; then
    awk -v first=$((first / 1000000)) -v last=$((last / 1000000)) '
      $1 != "ready" { t = $1 + 0; if (t > first && t <= last) { print t - prev " at " prev - first; prev = t } }
      BEGIN { prev = first }' "$work/paints" | sort -rn | head -5 | tr '\n' ' ' >&2
    echo >&2
  fi
}

# Each round is measured against a floor timed right before it, so that
# both meet the same load (on a shared machine it drifts): the round's gap
# and lag as multiples of its floor, and the medians of those.
for condition in $(bench_conditions); do
  [ "$condition" = busy ] && busy_start
  gaps=() lags=() shown=() rates=() floors=() gap_ratios=() lag_over=()
  for r in $(seq "$rounds"); do
    floor=$(median_ms djpeg -scale 1/8 "$work/big1.jpg")
    if round > "$work/round"; then
      read -r gap lag n per_second < "$work/round"
      gaps+=("$gap") lags+=("$lag") shown+=("$n") rates+=("$per_second") floors+=("$floor")
      gap_ratios+=("$(awk -v g="$gap" -v f="$floor" 'BEGIN { printf "%.2f", g / f }')")
      lag_over+=("$(awk -v l="$lag" -v f="$floor" 'BEGIN { printf "%.0f", l - f }')")
    else
      echo "  round $r did not finish" >&2
    fi
  done
  load=$(load_now)
  busy_stop
  echo "  $condition (load average $load, $((count - 1)) keys at $rate a second, ${#gaps[@]} of $rounds rounds)"
  if [ ${#gaps[@]} -eq 0 ]; then
    goal "$condition: the longest gap between previews, in floor decodes" "" at-most 2
    continue
  fi
  echo "    djpeg -scale 1/8 (the floor)      $(printf '%s\n' "${floors[@]}" | spread)"
  echo "    previews shown while keys moved   ${shown[*]}"
  echo "    previews painted $(printf '%s\n' "${rates[@]}" | median) a second while keys moved (median of rounds)"
  echo "    longest gap between previews      $(printf '%s\n' "${gaps[@]}" | spread)"
  echo "      in floor decodes, by round      ${gap_ratios[*]}"
  echo "    last preview after the last key   $(printf '%s\n' "${lags[@]}" | spread)"
  echo "      minus the floor, by round       ${lag_over[*]} ms"
  goal "$condition: the longest gap between previews while keys move, in floor decodes" \
    "$(printf '%s\n' "${gap_ratios[@]}" | median)" at-most 2
  goal "$condition: the last preview after the last key minus one floor decode, ms" \
    "$(printf '%s\n' "${lag_over[@]}" | median)" at-most 50
done
goals_met
