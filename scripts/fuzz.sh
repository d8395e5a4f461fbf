#!/usr/bin/env bash
# The readers of users' files under libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, built by clang in build-fuzz/. One fuzz target
# for each: pictures (the whole picture decoder), midi (a MIDI file's timing),
# wav (a WAV file's length), metafilereply (the metafile helper's reply,
# as the program reads it) and keptlisting (the start folder's entries that
# drive C keeps between runs).
#
#   fuzz.sh replay [BUILD]                      runs every seed and every kept
#                                               input of every target once;
#                                               `make test` does this
#   fuzz.sh explore SECONDS [BUILD] [TARGET...] looks for new findings, SECONDS
#                                               for each target (all by
#                                               default); `make fuzz` does this
#
# The seeds are made by BUILD's make_fuzz_seeds, a folder of small files for
# each target. tests/fuzz/corpus/TARGET is kept in the repository and only
# ever read here, so the same inputs run on every machine and a replay cannot
# turn red by chance. Exploring grows build-fuzz/corpus/TARGET between runs;
# a finding is written to build-fuzz/ and makes the run fail, and the end of
# the run says how to keep a finding or the new coverage in the repository.
#
# Exploring runs inputs in child processes (fork mode), restarted as they end.
# A child that runs too long or grows too large is not a finding: the metafile
# libraries leak and can be slow on damaged files, and the program draws
# metafiles in a helper process that it bounds in time and memory for that
# reason. Memory errors and undefined behaviour anywhere are findings.
set -euo pipefail
shopt -s nullglob
all_targets=(pictures midi wav metafilereply keptlisting)
mode=${1:-}
case "$mode" in
  replay) build=${2:-build}; targets=("${all_targets[@]}") ;;
  explore)
    seconds=${2:?how many seconds to explore}; build=${3:-build}
    targets=("${@:4}")
    [ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}") ;;
  *) echo "usage: $0 replay [BUILD] | explore SECONDS [BUILD] [TARGET...]" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")/.." && pwd)
fuzz="$here/build-fuzz"
kept="$here/tests/fuzz/corpus"

for t in "${targets[@]}"; do
  case " ${all_targets[*]} " in *" $t "*) ;; *) echo "no fuzz target $t (${all_targets[*]})" >&2; exit 2 ;; esac
done

CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz" -G Ninja -DTARNIVOX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$fuzz" --target "${targets[@]/#/fuzz_}"
export QT_QPA_PLATFORM=offscreen
rm -rf "$fuzz/seeds"
"$here/$build/bin/make_fuzz_seeds" "$fuzz/seeds"

cd "$fuzz"
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

if [ "$mode" = replay ]; then
  failed=0
  for t in "${targets[@]}"; do
    # Files named one by one are run once each, and nothing is written anywhere.
    inputs=("$fuzz/seeds/$t"/*)
    [ -d "$kept/$t" ] && inputs+=("$kept/$t"/*)
    if "./bin/fuzz_$t" -rss_limit_mb=2048 -timeout=20 "${inputs[@]}" > "replay-$t.log" 2>&1; then
      echo "fuzz replay of $t: ${#inputs[@]} inputs, none failed"
    else
      tail -n 40 "replay-$t.log"
      echo "fuzz replay of $t: an input failed (log: $fuzz/replay-$t.log)"
      failed=1
    fi
  done
  exit "$failed"
fi

failed=0
for t in "${targets[@]}"; do
  mkdir -p "corpus/$t"
  dirs=("corpus/$t" "seeds/$t")
  [ -d "$kept/$t" ] && dirs+=("$kept/$t")
  status=0
  "./bin/fuzz_$t" -fork=1 -ignore_timeouts=1 -ignore_ooms=1 -ignore_crashes=0 -artifact_prefix="$fuzz/$t-" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 "${dirs[@]}" > "fuzz-$t.log" 2>&1 || status=$?
  echo "== $t"
  grep -v NEW_FUNC "fuzz-$t.log" | tail -n 15
  # The run's status is that of its last child, even when that child only ran
  # too long (70) or grew too large (71), which are not findings. A finding
  # stops the run with the child's log.
  if [ "$status" -eq 70 ] || [ "$status" -eq 71 ]; then
    grep -q "INFO: log from the inner process:" "fuzz-$t.log" || status=0
  fi
  [ "$status" -eq 0 ] || failed=$status
done
cat <<HINT

To replay a finding:        $fuzz/bin/fuzz_TARGET FILE
To keep it in the gate:     fix it, then copy FILE into tests/fuzz/corpus/TARGET/ and commit it.
To keep the new coverage:   mkdir -p $kept/TARGET &&
                            $fuzz/bin/fuzz_TARGET -merge=1 -timeout=20 $kept/TARGET $fuzz/corpus/TARGET
                            (adds to tests/fuzz/corpus/TARGET only the inputs that reach new code)
HINT
exit "$failed"
