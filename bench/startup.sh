#!/usr/bin/env bash
# Start-up time as a person sees it: from starting a program to the first
# frame painted into its main window (X DAMAGE, see paintstart.py), for
# Tarnivox and for a bare Qt window of the same shape, run in turn. With a
# folder as second argument, both are also started in that folder, which the
# main window lists.
#   startup.sh BUILD [FOLDER]
set -euo pipefail
build=$1
folder=${2:-}
runs=${RUNS:-15}
here=$(dirname "$0")
source "$here/xvfb.sh"
drive_c=$(mktemp -d)
export TARNIVOX_DRIVE_C=$drive_c
fresh_drive_c=$(mktemp -d)

. "$here/timing.sh"

run_pair() {
  local where=$1 ours=() bare=()
  for _ in $(seq "$runs"); do
    ours+=("$(/usr/bin/python3 "$here/paintstart.py" --cwd "$where" '^Tarnivox 98 1.0 Beta 1$' \
      "$(realpath "$build/bin/tarnivox")")")
    bare+=("$(/usr/bin/python3 "$here/paintstart.py" --cwd "$where" '^Bare baseline window$' \
      "$(realpath "$build/bin/bench_bare_window")")")
  done
  local o b
  o=$(printf '%s\n' "${ours[@]}" | median)
  b=$(printf '%s\n' "${bare[@]}" | median)
  echo "  bare Qt window  $(printf '%s\n' "${bare[@]}" | spread)"
  echo "  Tarnivox        $(printf '%s\n' "${ours[@]}" | spread)"
  local ratio
  ratio=$(awk -v o="$o" -v b="$b" 'BEGIN { printf "%.2f", o / b }')
  echo "  ratio           ${ratio}x of medians (goal: at most 1.3x)"
  goal "start-up to the first painted window / a bare Qt window, $2" "$ratio" at-most 1.3
}

# The milliseconds from starting a bare getdents64 walk of a folder (the
# pictures' names matched, no window, no sorting) to its end: what no list of
# the folder can show before.
walk_ms() {
  local s=$EPOCHREALTIME
  "$build/bin/bench_getdents_walk" "$1" > /dev/null
  local e=$EPOCHREALTIME
  awk -v s="$s" -v e="$e" 'BEGIN { printf "%.1f\n", (e - s) * 1000 }'
}

# Started in a full folder, the lists fill after the window first shows:
# timed to the last frame drawn before the window stays unchanged for half a
# second, against the bare window's first frame. The folder's bare reading
# is shown beside them. Every start but the first finds the folder's names
# kept in drive C by the one before (startlist.dat); the first start in a
# folder, with nothing kept, is timed beside them with a drive C of its own.
run_filled() {
  local where=$1 ours=() bare=() walk=() fresh=()
  for _ in $(seq "$runs"); do
    walk+=("$(walk_ms "$where")")
    ours+=("$(/usr/bin/python3 "$here/paintstart.py" --settle 500 --cwd "$where" '^Tarnivox 98 1.0 Beta 1$' \
      "$(realpath "$build/bin/tarnivox")")")
    rm -f "$fresh_drive_c/startlist.dat"
    fresh+=("$(TARNIVOX_DRIVE_C=$fresh_drive_c /usr/bin/python3 "$here/paintstart.py" --settle 500 --cwd "$where" \
      '^Tarnivox 98 1.0 Beta 1$' "$(realpath "$build/bin/tarnivox")")")
    bare+=("$(/usr/bin/python3 "$here/paintstart.py" --cwd "$where" '^Bare baseline window$' \
      "$(realpath "$build/bin/bench_bare_window")")")
  done
  local o b ratio
  o=$(printf '%s\n' "${ours[@]}" | median)
  b=$(printf '%s\n' "${bare[@]}" | median)
  echo "  bare Qt window, first frame   $(printf '%s\n' "${bare[@]}" | spread)"
  echo "  Tarnivox, lists filled        $(printf '%s\n' "${ours[@]}" | spread)"
  echo "    nothing kept                $(printf '%s\n' "${fresh[@]}" | spread)  (the first start in the folder:" \
    "$(awk -v f="$(printf '%s\n' "${fresh[@]}" | median)" -v b="$b" 'BEGIN { printf "%.2f", f / b }')x)"
  echo "  the folder read alone         $(printf '%s\n' "${walk[@]}" | spread)  (a bare getdents64 walk, no window:" \
    "$(awk -v w="$(printf '%s\n' "${walk[@]}" | median)" -v b="$b" 'BEGIN { printf "%.2f", w / b }')x the bare first frame)"
  ratio=$(awk -v o="$o" -v b="$b" 'BEGIN { printf "%.2f", o / b }')
  echo "  ratio                         ${ratio}x of medians (goal: at most 1.5x)"
  goal "start-up to the lists filled / a bare Qt window's first frame, $2" "$ratio" at-most 1.5
}

echo " started in an empty folder"
empty=$(mktemp -d)
run_pair "$empty" "in an empty folder"
if [ -n "$folder" ]; then
  echo " started in $(find "$folder" -maxdepth 1 -type f | wc -l) files' folder"
  run_pair "$folder" "in a full folder"
  echo " the same folder's lists filled (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  run_filled "$folder" "in a full folder"
  yes > /dev/null &
  busy1=$!
  yes > /dev/null &
  busy2=$!
  echo " the same beside two busy processes (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  run_filled "$folder" "in a full folder, beside two busy processes"
  kill "$busy1" "$busy2"
fi
rm -rf "$drive_c" "$empty"
goals_met
