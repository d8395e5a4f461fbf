#!/usr/bin/env bash
# Fuzzes the picture decoder with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer for SECONDS (default 60), from seeds of every kind.
# The corpus grows in build-fuzz/corpus between runs; a finding is written to
# build-fuzz/ and makes this script fail.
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
./tests/fuzz/fuzz_pictures -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=20 -print_final_stats=1 \
  -jobs=1 corpus seeds 2>&1 | tail -n 25
