#!/usr/bin/env bash
# The search in the window against the walks beside it, all as whole
# processes in the same run, round by round: the program searching the tree
# from a press on Find to its lists standing still (searchwindow.sh), a bare
# getdents64 walk, bfs and fd. Then the window's longest stall while it opens
# and searches three hostile folders: 100,000 files in one folder, 100,000
# subfolders, and the tree with the file system's caches dropped.
#   searchfromoutside.sh BUILD TREE FLAT WIDE
set -euo pipefail
build=$(cd "$1" && pwd)
tree=$2 flat=$3 wide=$4
runs=${RUNS:-5}
hostile_runs=${HOSTILE_RUNS:-3}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
. "$here/timing.sh"

exts=(jpg gif bmp dib wmf emf ico cur)
bfs_args=() fd_args=()
for e in "${exts[@]}"; do
  [ ${#bfs_args[@]} -gt 0 ] && bfs_args+=(-o)
  bfs_args+=(-iname "*.$e")
  fd_args+=(-e "$e")
done

window=() stall=() bare=() bfs=() fd=()
# Warm, as the figures say: a first round must not pay for reading the tree
# into the caches (after a build, say) while the others find it there.
"$build/bin/bench_getdents_walk" "$tree" > /dev/null
for _ in $(seq "$runs"); do
  read -r ms _ _ _ < <(PING=0 bash "$here/searchwindow.sh" "$build" "$tree")
  window+=("$ms")
  read -r _ _ searching _ < <(bash "$here/searchwindow.sh" "$build" "$tree")
  stall+=("$searching")
  bare+=("$(once_ms "$build/bin/bench_getdents_walk" "$tree")")
  command -v bfs > /dev/null && bfs+=("$(once_ms bfs -P "$tree" -type f \( "${bfs_args[@]}" \))")
  command -v fdfind > /dev/null && fd+=("$(once_ms fdfind -u -t f "${fd_args[@]}" . "$tree")")
done
echo " image search over the tree, warm, from Find to the lists standing still"
echo "  Tarnivox window       $(printf '%s\n' "${window[@]}" | spread)"
echo "  bare getdents64 walk  $(printf '%s\n' "${bare[@]}" | spread)"
[ ${#bfs[@]} -gt 0 ] && echo "  bfs -P                $(printf '%s\n' "${bfs[@]}" | spread)"
[ ${#fd[@]} -gt 0 ] && echo "  fd -u (2 threads)     $(printf '%s\n' "${fd[@]}" | spread)"
w=$(printf '%s\n' "${window[@]}" | median)
ratio() { awk -v o="$w" -v b="$(printf '%s\n' "$@" | median)" 'BEGIN { printf "%.2f", o / b }'; }
echo "  the window / bare walk $(ratio "${bare[@]}")x$([ ${#bfs[@]} -gt 0 ] && echo ", / bfs $(ratio "${bfs[@]}")x")$([ ${#fd[@]} -gt 0 ] && echo ", / fd $(ratio "${fd[@]}")x") of medians (goal: within 1.5x of the bare walk, below bfs and fd)"
goal "the search in the window / the bare walk" "$(ratio "${bare[@]}")" at-most 1.5
[ ${#bfs[@]} -gt 0 ] && goal "the search in the window / bfs -P" "$(ratio "${bfs[@]}")" at-most 1
[ ${#fd[@]} -gt 0 ] && goal "the search in the window / fd -u" "$(ratio "${fd[@]}")" at-most 1
echo "  longest stall while searching (runs of their own): $(printf '%s\n' "${stall[@]}" | sort -n | tail -1) ms (median of runs $(printf '%s\n' "${stall[@]}" | median) ms)"

# A bare Qt window answering the same pings for as long: what this machine's
# load alone costs a window.
(exec "$build/bin/bench_bare_window") > /dev/null 2>&1 &
bare_window=$!
bw=$(xdotool search --sync --onlyvisible --all --pid "$bare_window" --name '^Bare baseline window$' | head -1)
/usr/bin/python3 "$here/pingwatch.py" "$bw" > "$XDG_RUNTIME_DIR/bare-pings" &
pinger=$!
sleep 5
kill -TERM "$pinger"; wait "$pinger" 2> /dev/null || true
kill "$bare_window"; wait "$bare_window" 2> /dev/null || true
echo "  (a bare Qt window idling 5 s on this machine took at most $(tail -1 "$XDG_RUNTIME_DIR/bare-pings" | cut -d' ' -f1) ms to answer)"

hostile() {
  local label=$1 folder=$2 cold=${3:-}
  local opening=() searching=() took=()
  for _ in $(seq "$hostile_runs"); do
    read -r ms open search _ < <(bash "$here/searchwindow.sh" "$build" "$folder" $cold)
    took+=("$ms") opening+=("$open") searching+=("$search")
  done
  local most_opening most_searching
  most_opening=$(printf '%s\n' "${opening[@]}" | sort -n | tail -1)
  most_searching=$(printf '%s\n' "${searching[@]}" | sort -n | tail -1)
  printf '  %-34s opening: at most %s ms; searching: at most %s ms; search %s ms (median)\n' "$label" \
    "$most_opening" "$most_searching" "$(printf '%s\n' "${took[@]}" | median)"
  goal "the window's longest wait to answer opening $label, ms" "$most_opening" at-most 50
  goal "the window's longest wait to answer searching $label, ms" "$most_searching" at-most 50
}
echo " the window's longest wait to answer, started in and searching (goal: at most 50 ms)"
hostile "100,000 files in one folder" "$flat"
hostile "100,000 subfolders" "$wide"
# Dropping the page cache slows the whole machine for a while: only when asked.
if [ "${BENCH_DROP_CACHES:-0}" != 1 ]; then
  echo "  the tree with a cold cache: not measured (BENCH_DROP_CACHES=1, as root, drops the page cache for it)"
elif ( : > /proc/sys/vm/drop_caches ) 2> /dev/null; then
  hostile "the tree, caches dropped before Find" "$tree" cold
else
  echo "  the tree with a cold cache: not measured (/proc/sys/vm/drop_caches is not writable here)"
fi
goals_met
