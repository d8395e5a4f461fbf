#!/usr/bin/env bash
# The second compiler and the sanitizers (the `asan` preset, in build-asan/):
# clang builds every target, the program, its tests and the benchmarks, with
# warnings as errors, so that the program is known to build with gcc
# (`make build`) and with clang alike; the unit tests below the windows (fs,
# formats, core, platform) then run under AddressSanitizer and
# UndefinedBehaviorSanitizer. The metafile helper runs without its memory bound there: the
# sanitizer's shadow memory alone is larger. Leaks are not reported: Qt and
# the metafile libraries keep memory to the end of the process on purpose. tst_pictures is left out: it
# checks that the helper stops a drawing after ten seconds and that huge
# drawings finish within that bound, which a sanitized helper on a busy
# machine does not; the fuzz replay in `make test` runs the whole picture
# decoder, the metafile libraries in the same process, under both sanitizers.
# tst_picturememory is left out too: it measures the process's memory, which
# the sanitizer's shadow and quarantine make meaningless.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/tarnivox-asan-XXXXXX)
  chmod 700 "$XDG_RUNTIME_DIR"
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
cmake --preset asan > /dev/null
cmake --build --preset asan
ctest --preset asan
