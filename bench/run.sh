#!/usr/bin/env bash
# Runs the benchmarks and prints each figure beside its baseline.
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

echo "== a 6000 x 4000 JPEG"
bash "$here/bench/pictures.sh" "$here/$build" "$data/images/big.jpg"

echo
echo "== resident memory showing a 300-frame 640 x 480 GIF"
bash "$here/bench/gifmemory.sh" "$here/$build"

echo
echo "== browsing 200 JPEGs of 24 MP with a key held down (30 a second)"
bash "$here/bench/browsing.sh" "$here/$build"

echo
echo "== file list of a 100,000-file folder"
"$here/$build/bin/bench_listing" "$data/flat"

echo
echo "== an image search over the 200,000-file tree: the walk as a whole process"
bash "$here/bench/search.sh" "$here/$build" "$data/tree"

echo
echo "== the search in the window, timed from outside, and the window's longest stall"
bash "$here/bench/searchfromoutside.sh" "$here/$build" "$data/tree" "$data/flat" "$wide"

echo
echo "== a playing position bar"
bash "$here/bench/playback.sh" "$here/$build"

echo
echo "== playing: each kind against its bare player, and MIDI opens"
bash "$here/bench/players.sh" "$here/$build"

echo
echo "== start-up to the first painted main window, timed from outside"
bash "$here/bench/startup.sh" "$here/$build" "$data/flat"

echo
echo "== a large copy (COPY_MIB, 1024 by default)"
bash "$here/bench/copy.sh" "$here/$build" "$data"
