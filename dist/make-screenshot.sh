#!/usr/bin/env bash
# Makes dist/screenshots/main-window.png, the picture the AppStream data shows:
# the program itself on a private X display, a picture beside the Image tab.
# Run after a build:  bash dist/make-screenshot.sh [BUILD]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime TARNIVOX_DRIVE_C=$work/drive_c
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
source "$here/bench/xvfb.sh"
program=
trap 'kill $bench_xvfb $program 2>/dev/null || true; rm -rf "$work" /tmp/tarnivox-screenshot' EXIT

# A folder of pictures to browse, at a path that reads well in the folder list.
pictures=/tmp/tarnivox-screenshot/Pictures
rm -rf "${pictures%/*}"
mkdir -p "$pictures"
cd "$pictures"
convert -size 296x222 gradient:'#4f9be0'-'#d8ecff' -fill '#ffd84a' -draw 'circle 232,52 232,76' \
  -fill '#3f8f3a' -draw 'ellipse 80,250 190,100 0,360' -fill '#2e7a2c' -draw 'ellipse 250,262 160,90 0,360' \
  -quality 92 "Green hills.jpg"
convert -seed 7 -size 64x64 plasma:fractal "Tile.bmp"
convert -size 32x32 xc:orange "Orange.gif"
"$build/bin/tarnivox" "$pictures/Green hills.jpg" > /dev/null 2>&1 &
program=$!
window=$(xdotool search --sync --onlyvisible --name '^Tarnivox 98 1.0 Beta 1$' | head -n 1)
# Pictures are decoded off the interface thread: wait until two shots agree.
previous=
for _ in $(seq 40); do
  sleep 0.5
  shot=$(import -window "$window" png:- | md5sum)
  [ "$shot" = "$previous" ] && break
  previous=$shot
done
import -window "$window" "$here/dist/screenshots/main-window.png"
echo "wrote dist/screenshots/main-window.png"
