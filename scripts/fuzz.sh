#!/usr/bin/env bash
# The picture decoder under libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, built by clang in build-fuzz/.
#
#   fuzz.sh replay [BUILD]            runs every seed and every input of
#                                     tests/fuzz/corpus once; `make test` does this
#   fuzz.sh explore SECONDS [BUILD]   looks for new findings; `make fuzz` does this
#
# The seeds are made by BUILD's make_fuzz_seeds, one small file of each kind.
# tests/fuzz/corpus is kept in the repository and only ever read here, so the
# same inputs run on every machine and a replay cannot turn red by chance.
# Exploring grows build-fuzz/corpus between runs; a finding is written to
# build-fuzz/ and makes the run fail, and the end of the run says how to keep
# a finding or the new coverage in tests/fuzz/corpus.
#
# Exploring runs inputs in child processes (fork mode), restarted as they end.
# A child that runs too long or grows too large is not a finding: the metafile
# libraries leak and can be slow on damaged files, and the program draws
# metafiles in a helper process that it bounds in time and memory for that
# reason. Memory errors and undefined behaviour anywhere are findings.
set -euo pipefail
mode=${1:-}
case "$mode" in
  replay) build=${2:-build} ;;
  explore) seconds=${2:?how many seconds to explore}; build=${3:-build} ;;
  *) echo "usage: $0 replay [BUILD] | explore SECONDS [BUILD]" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")/.." && pwd)
fuzz="$here/build-fuzz"
kept="$here/tests/fuzz/corpus"

CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz" -G Ninja -DTARNIVOX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$fuzz" --target fuzz_pictures
export QT_QPA_PLATFORM=offscreen
rm -rf "$fuzz/seeds"
"$here/$build/bin/make_fuzz_seeds" "$fuzz/seeds"

cd "$fuzz"
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
target=./bin/fuzz_pictures

if [ "$mode" = replay ]; then
  # Files named one by one are run once each, and nothing is written anywhere.
  inputs=("$fuzz"/seeds/*)
  [ -d "$kept" ] && inputs+=("$kept"/*)
  if "$target" -rss_limit_mb=2048 -timeout=20 "${inputs[@]}" > replay.log 2>&1; then
    echo "fuzz replay: ${#inputs[@]} inputs, none failed"
    exit 0
  fi
  tail -n 40 replay.log
  echo "fuzz replay: an input failed (log: $fuzz/replay.log)"
  exit 1
fi

mkdir -p corpus
"$target" -fork=1 -ignore_timeouts=1 -ignore_ooms=1 -ignore_crashes=0 \
  -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 corpus seeds "$kept" > fuzz.log 2>&1 || status=$?
tail -n 25 fuzz.log
# The run's status is that of its last child, even when that child only ran
# too long (70) or grew too large (71), which are not findings. A finding
# stops the run with the child's log.
if [ "${status:-0}" -eq 70 ] || [ "${status:-0}" -eq 71 ]; then
  grep -q "INFO: log from the inner process:" fuzz.log || status=0
fi
cat <<HINT

To replay a finding:        $fuzz/bin/fuzz_pictures FILE
To keep it in the gate:     fix it, then copy FILE into tests/fuzz/corpus/ and commit it.
To keep the new coverage:   $fuzz/bin/fuzz_pictures -merge=1 -timeout=20 $kept $fuzz/corpus
                            (adds to tests/fuzz/corpus only the inputs that reach new code)
HINT
exit "${status:-0}"
