#!/usr/bin/env bash
# The search as a person meets it, measured from outside: the real program
# under a private X display, started in the folder to search, driven by X
# input (xdotool: the search tab's header, "Images", the toolbar's Find), and
# timed from the press until its folder list and found list stop changing on
# screen (paintwatch.py: X DAMAGE and the pixels read back). Meanwhile
# pingwatch.py times how long the window takes to answer an X ping: the
# longest answer is the longest the window went without handling events,
# both while it opened the folder at start and while it searched.
#   searchwindow.sh BUILD FOLDER [cold]
# With "cold" and BENCH_DROP_CACHES=1, the file system's caches are dropped
# just before Find (needs root and a writable /proc/sys/vm/drop_caches: it
# slows the whole machine for a while, so only when asked); each run prints
# one line:
#   SEARCH_MS OPENING_STALL_MS SEARCH_STALL_MS PINGS_OVER_50MS FOUND_BLANK_FLIPS
# the last being how often the found list went from showing entries to
# showing none (less ink than half a row of text) while the search ran.
set -euo pipefail
build=$(cd "$1" && pwd)
folder=$(cd "$2" && pwd)
cold=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
quiet_ms=${QUIET_MS:-3000}

work=$(mktemp -d)
export TARNIVOX_DRIVE_C=$work/c
mkdir -p "$work/c"
cleanup() { kill ${pinger:-} ${watcher:-} ${found_watcher:-} ${program:-} 2> /dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

(cd "$folder" && exec "$build/bin/tarnivox") > /dev/null 2>&1 &
program=$!
# The main window: the first visible window of this process (--all: by its
# pid and its title together, never another Tarnivox on the display) of that
# title and of its size (a window shown for a moment while the program
# starts may carry the title too).
window=
while [ -z "$window" ]; do
  for w in $(xdotool search --onlyvisible --all --pid "$program" --name '^Tarnivox 98 1.0 Beta 1$' 2> /dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$HEIGHT" -ge 300 ] && window=$w && break
  done
  [ -z "$window" ] && sleep 0.02
  kill -0 "$program" 2> /dev/null || { echo "the program ended before its window showed" >&2; exit 1; }
done
/usr/bin/python3 "$here/pingwatch.py" "$window" > "$work/opening" &
pinger=$!
until grep -q ready "$work/opening" 2> /dev/null; do sleep 0.02; done
eval "$(xdotool getwindowgeometry --shell "$window")"
menu=$((HEIGHT - 5985 / 15))  # the menu bar: the window's inner area is 5985 twips high
# Places in window pixels from the designed twips (15 a pixel): the tab
# control at 480,840 of the inner area, its pages 2,28 pixels inside it.
page_x=$((480 / 15 + 2)) page_y=$((menu + 840 / 15 + 28))
sleep "${OPENING_S:-4}"  # the working folder's lists fill
kill -TERM "$pinger"; wait "$pinger" 2> /dev/null || true; pinger=
xdotool mousemove --window "$window" $((480 / 15 + 249)) $((menu + 840 / 15 + 14)) click 1  # "MediaAgent"
sleep 0.5
xdotool mousemove --window "$window" $((page_x + (260 + 240 + 400) / 15)) $((page_y + (3960 + 240 + 127) / 15)) click 1  # "Images"
sleep 0.5
# The folder list (260,720) down to the found list's bottom (2040 + 1740).
/usr/bin/python3 "$here/paintwatch.py" "$window" $((page_x + 260 / 15)) $((page_y + 720 / 15)) $((4455 / 15)) \
  $(((2040 + 1740 - 720) / 15)) --press > "$work/paints" &
watcher=$!
# The found list's entries alone (its text, without the scroll bar).
/usr/bin/python3 "$here/paintwatch.py" "$window" $((page_x + 260 / 15 + 2)) $((page_y + 2040 / 15 + 2)) \
  $((4455 / 15 - 20)) $((1740 / 15 - 4)) --ink > "$work/found" &
found_watcher=$!
# PING=0 leaves the window alone while it searches, for timing alone: the
# watchers take processor time from the program on a small machine.
if [ "${PING:-1}" = 1 ]; then
  /usr/bin/python3 "$here/pingwatch.py" "$window" > "$work/searching" &
  pinger=$!
else
  echo "ready" > "$work/searching"
  echo "0 0 0" >> "$work/searching"
fi
until grep -q ready "$work/paints" 2> /dev/null && grep -q ready "$work/searching" 2> /dev/null \
  && grep -q ready "$work/found" 2> /dev/null; do sleep 0.02; done
if [ "$cold" = cold ]; then
  [ "${BENCH_DROP_CACHES:-0}" = 1 ] || { echo "a cold run drops the page cache: set BENCH_DROP_CACHES=1 to allow it" >&2; exit 2; }
  sync
  echo 3 > /proc/sys/vm/drop_caches
fi
started=$(now_ms)
xdotool mousemove --window "$window" $((1680 / 15 + 290 / 15)) $((menu + (120 + 285) / 15)) click 1  # Find
# From the press as the X server took it; failing that, from before xdotool
# started (its start-up then counts against the program).
pressed=
for _ in $(seq 100); do
  pressed=$(sed -n 's/^press \([0-9]*\).*/\1/p' "$work/paints" | head -1)
  [ -n "$pressed" ] && break
  sleep 0.01
done
[ -z "$pressed" ] && pressed=$started
# Until nothing has changed for a while.
while :; do
  last=$( (grep -v -e ready -e press "$work/paints" || true) | tail -1 | cut -d. -f1)
  [ -z "$last" ] && last=$pressed
  [ $(( $(now_ms) - last )) -ge "$quiet_ms" ] && break
  [ $(( $(now_ms) - pressed )) -ge 300000 ] && break
  sleep 0.2
done
if [ -n "$pinger" ]; then kill -TERM "$pinger"; wait "$pinger" 2> /dev/null || true; pinger=; fi
kill "$watcher" "$found_watcher" "$program" 2> /dev/null || true
wait "$program" 2> /dev/null || true
program= watcher= found_watcher=
read -r opening _ _ < <(tail -1 "$work/opening")
read -r searching _ over < <(tail -1 "$work/searching")
[ -n "${KEEP:-}" ] && cp "$work/found" "$work/paints" "$KEEP/"
flips=$(awk '$1 != "ready" { filled = $2 >= 200; if (was && !filled) n++; was = filled } END { print n + 0 }' "$work/found")
echo "$((last - pressed)) $opening $searching $over $flips"
