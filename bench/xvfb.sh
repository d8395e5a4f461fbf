# Sourced by the benchmarks: starts a private X display for the rest of the
# script, with a runtime folder, and stops it when the script ends.
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
bench_display=95
while [ -e "/tmp/.X11-unix/X$bench_display" ]; do bench_display=$((bench_display + 1)); done
Xvfb ":$bench_display" -screen 0 1024x768x24 -nolisten tcp -noreset > /dev/null 2>&1 &
bench_xvfb=$!
trap 'kill $bench_xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$bench_display" ] && break; sleep 0.1; done
export DISPLAY=":$bench_display" QT_XCB_GL_INTEGRATION=none
