#!/usr/bin/env bash
# Runs every test. Starts what the tests need and stops it again: a private
# X display (Xvfb) for the end-to-end tests and a runtime folder.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)

export XDG_RUNTIME_DIR
XDG_RUNTIME_DIR=$(mktemp -d /tmp/tarnivox-test-XXXXXX)
chmod 700 "$XDG_RUNTIME_DIR"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT

# A display number nobody uses.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp -noreset > "$XDG_RUNTIME_DIR/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export TARNIVOX_TEST_DISPLAY=":$display"

# A short fuzzing run of the picture decoder; `make fuzz` runs it longer.
bash "$here/scripts/fuzz.sh" "${FUZZ_SECONDS:-45}" "$build"

cd "$here/$build"
ctest --output-on-failure --parallel 2 --timeout 300
