#!/usr/bin/env bash
# Runs the benchmarks and prints each figure beside its baseline and its goal.
# Every benchmark runs; at the end the goals missed are listed, and the run
# fails when any was (or when a benchmark could not run to its end).
# Nothing machine-wide is touched unless asked: BENCH_DROP_CACHES=1, run as
# root, adds a search with the page cache dropped.
# Fixtures are made once by bench/make-fixtures.sh into $BENCH_DATA (default: BUILD/bench-data).
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
data=${BENCH_DATA:-$here/$build/bench-data}
fixtures="$here/bench/make-fixtures.sh"
mkdir -p "$data"

if [ ! -d "$data/flat" ]; then
  echo "making the 100,000-file folder (once)..."
  bash "$fixtures" --only flat "$data" > /dev/null
fi

if [ ! -d "$data/tree" ]; then
  echo "making the 20,000-folder tree (once)..."
  bash "$fixtures" --only tree "$data" > /dev/null
fi

# Beside the data, not in it: the tree holds a link two levels up, which the
# search follows (into the 100,000-file folder too).
wide=${BENCH_WIDE:-$data-wide}
if [ ! -d "$wide" ]; then
  echo "making the folder of 100,000 subfolders (once)..."
  /usr/bin/python3 -c 'import os, sys; [os.makedirs(os.path.join(sys.argv[1], "d%06d" % i)) for i in range(100000)]' "$wide"
fi

if [ ! -f "$data/images/big.jpg" ]; then
  echo "making the large pictures (once)..."
  bash "$fixtures" --only images "$data" > /dev/null
fi

. "$here/bench/timing.sh"
export BENCH_MISSES
BENCH_MISSES=$(mktemp)
failed=()
trap 'rm -f "$BENCH_MISSES"' EXIT
# Runs one benchmark; one that fails for another reason than a missed goal
# (its misses are in $BENCH_MISSES already) is named at the end.
step() {
  local before
  before=$(wc -l < "$BENCH_MISSES")
  if ! "$@"; then
    [ "$(wc -l < "$BENCH_MISSES")" -gt "$before" ] || failed+=("$*")
  fi
}

echo "== a 6000 x 4000 JPEG"
step bash "$here/bench/pictures.sh" "$here/$build" "$data/images/big.jpg"

echo
echo "== resident memory showing a 300-frame 640 x 480 GIF"
step bash "$here/bench/gifmemory.sh" "$here/$build"

echo
echo "== browsing 200 JPEGs of 24 MP with a key held down (30 a second)"
step bash "$here/bench/browsing.sh" "$here/$build"

echo
echo "== the decoders' sandbox against none, in the same run"
step bash "$here/bench/confinement.sh" "$here/$build" "$data/images/big.jpg"

echo
echo "== file list of a 100,000-file folder"
listing() {
  local out
  out=$("$here/$build/bin/bench_listing" "$data/flat") || return 1
  echo "$out"
  goal "the file list of a 100,000-file folder / bare readdir" "$(echo "$out" | sed -n 's/^ *ratio *\([0-9.]*\)x.*/\1/p')" at-most 1.5
}
step listing

echo
echo "== an image search over the 200,000-file tree: the walk as a whole process"
step bash "$here/bench/search.sh" "$here/$build" "$data/tree"

echo
echo "== the search in the window, timed from outside, and the window's longest stall"
step bash "$here/bench/searchfromoutside.sh" "$here/$build" "$data/tree" "$data/flat" "$wide"

echo
echo "== a playing position bar"
step bash "$here/bench/playback.sh" "$here/$build"

echo
echo "== playing: each kind against its bare player, and MIDI opens"
step bash "$here/bench/players.sh" "$here/$build"

echo
echo "== start-up to the first painted main window, timed from outside"
step bash "$here/bench/startup.sh" "$here/$build" "$data/flat"

echo
echo "== a large copy (COPY_MIB, 1024 by default)"
step bash "$here/bench/copy.sh" "$here/$build" "$data"

echo
echo "== the window's answers while the viewer shows a GIF of a 5000 x 5000 screen"
step bash "$here/bench/gifresponse.sh" "$here/$build"

echo
echo "== soak: 1,000 opens of each kind through the window"
step bash "$here/bench/soak.sh" "$here/$build"

echo
if [ -s "$BENCH_MISSES" ] || [ ${#failed[@]} -gt 0 ]; then
  echo "== goals missed: $(wc -l < "$BENCH_MISSES")"
  sed 's/^/  /' "$BENCH_MISSES"
  for f in "${failed[@]}"; do echo "  did not run to its end: $f"; done
  exit 1
fi
echo "== every goal met"
