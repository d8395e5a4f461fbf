#!/usr/bin/env bash
# Fuzzes the picture decoder with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer for SECONDS (default 60), from seeds of every kind.
# The corpus grows in build-fuzz/corpus between runs; a finding is written to
# build-fuzz/ and makes this script fail.
#
# Inputs run in child processes (fork mode), restarted as they end. A child
# that runs too long or grows too large is not a finding: the metafile
# libraries leak and can be slow on damaged files, and the program draws
# metafiles in a helper process that it bounds in time and memory for that
# reason. Memory errors and undefined behaviour anywhere are findings.
set -euo pipefail
seconds=${1:-60}
build=${2:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
fuzz="$here/build-fuzz"

CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz" -G Ninja -DTARNIVOX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$fuzz" --target fuzz_pictures
export QT_QPA_PLATFORM=offscreen
mkdir -p "$fuzz/corpus"
"$here/$build/tests/fuzz/make_fuzz_seeds" "$fuzz/seeds"

cd "$fuzz"
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
./tests/fuzz/fuzz_pictures -fork=1 -ignore_timeouts=1 -ignore_ooms=1 -ignore_crashes=0 \
  -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 corpus seeds > fuzz.log 2>&1 || status=$?
tail -n 25 fuzz.log
# The run's status is that of its last child, even when that child only ran
# too long (70) or grew too large (71), which are not findings. A finding
# stops the run with the child's log.
if [ "${status:-0}" -eq 70 ] || [ "${status:-0}" -eq 71 ]; then
  grep -q "INFO: log from the inner process:" fuzz.log || status=0
fi
exit "${status:-0}"
