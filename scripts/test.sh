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
stop_pulse() { :; }
cleanup() {
  stop_pulse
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

# A sound server whose only sink hears nothing, so the players have somewhere
# to send their sound. They play without one too, and the tests that listen
# to it skip; in continuous integration (CI=true) those tests fail instead,
# and so does this script when it cannot start the server.
pulse_started=false
if command -v pulseaudio > /dev/null; then
  if pulseaudio -D --system=false --exit-idle-time=-1 --disallow-exit -n \
       --load="module-native-protocol-unix auth-anonymous=1" --load="module-null-sink sink_name=nullsink" \
       > "$XDG_RUNTIME_DIR/pulse.log" 2>&1; then
    pactl set-default-sink nullsink > /dev/null 2>&1 || true
    stop_pulse() { pulseaudio --kill > /dev/null 2>&1 || true; }
    pulse_started=true
  fi
fi
if [ "${CI:-}" = true ]; then
  [ -e "/tmp/.X11-unix/X$display" ] || { echo "The test display did not start:" >&2; cat "$XDG_RUNTIME_DIR/xvfb.log" >&2; exit 1; }
  $pulse_started || { echo "The sound server did not start:" >&2; cat "$XDG_RUNTIME_DIR/pulse.log" >&2 || true; exit 1; }
fi

# The readers of users' files (pictures, MIDI timing, WAV length, the metafile
# helper's reply), sanitized, over the fuzzers' seeds and the inputs kept in
# tests/fuzz/corpus: the same inputs every run. `make fuzz` looks for new ones.
bash "$here/scripts/fuzz.sh" replay "$build"

cd "$here/$build"
ctest --output-on-failure --parallel 2 --timeout 300

# The unit tests below the windows once more, under AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-asan/ (TARNIVOX_ASAN=0 leaves them out).
if [ "${TARNIVOX_ASAN:-1}" != 0 ]; then
  bash "$here/scripts/test-asan.sh"
fi
