#!/usr/bin/env bash
# What the decoders' sandbox costs: the same figures confined (as always)
# and with TARNIVOX_UNCONFINED=1 (the decoder threads and the metafile
# helper unconfined), in the same run, each pair taken one after the other
# so that the machine's load falls on both alike.
#
# - the JPEG preview (87 x 87, in process), as wall time and as the
#   process's processor time, and the metafile preview (through the
#   helper), medians of REPEATS decodes in each of ROUNDS processes;
# - the metafile helper's start: the first metafile a process draws, which
#   starts the helper (and, confined, its sandbox);
# - the browsing rate (bench/browsing.sh: previews painted a second while
#   a key is held down in the real program, faster than the previews can
#   follow), BROWSING_ROUNDS rounds of each, interleaved.
# Each confined figure should be within 5 % of its unconfined one.
#   confinement.sh BUILD JPEG
set -euo pipefail
build=$(cd "$1" && pwd)
jpeg=$(realpath "$2")
rounds=${ROUNDS:-9}
repeats=${REPEATS:-15}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/timing.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "  load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for _ in $(seq "$rounds"); do
  QT_QPA_PLATFORM=offscreen "$build/bin/bench_confinement" "$jpeg" "$repeats" >> "$work/confined"
  TARNIVOX_UNCONFINED=1 QT_QPA_PLATFORM=offscreen "$build/bin/bench_confinement" "$jpeg" "$repeats" \
    2> /dev/null >> "$work/unconfined"
done
figure() { awk -v k="$1" '$1 == k { print $2 }' "$work/$2" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b > 0) printf "%.3f", a / b }'; }
for what in jpeg-preview jpeg-preview-cpu metafile-preview metafile-first; do
  c=$(figure "$what" confined) u=$(figure "$what" unconfined)
  r=$(ratio "$c" "$u")
  printf "  %-18s confined %8.2f ms   unconfined %8.2f ms   ratio %s\n" "$what" "$c" "$u" "$r"
  case $what in
    jpeg-preview) goal "the JPEG preview confined / unconfined" "$r" at-most 1.05 ;;
    jpeg-preview-cpu) echo "                     (processor time of all the process's threads: what a loaded machine's waits leave out)" ;;
    metafile-preview) goal "the metafile preview confined / unconfined" "$r" at-most 1.05 ;;
    metafile-first) echo "                     (the first includes starting the helper; no goal)" ;;
  esac
done

if [ -z "${SKIP_BROWSING:-}" ]; then
  # One round of browsing.sh at a time, confined and unconfined in turn (which
  # goes first alternates), so that a drift in the machine's load falls on
  # both; keys faster than the previews can follow, so that the decodes and
  # not the keys set the rate.
  rate_of() { sed -n 's/^ *previews painted *\([0-9.]*\) a second.*/\1/p'; }
  browse() {
    ROUNDS=1 BENCH_CONDITIONS=quiet KEYS_PER_SECOND=${BROWSING_KEYS_PER_SECOND:-100} \
      bash "$here/browsing.sh" "$build" 2> /dev/null | rate_of || true
  }
  for i in $(seq "${BROWSING_ROUNDS:-5}"); do
    if [ $((i % 2)) = 1 ]; then
      browse >> "$work/browse-confined"
      TARNIVOX_UNCONFINED=1 browse >> "$work/browse-unconfined"
    else
      TARNIVOX_UNCONFINED=1 browse >> "$work/browse-unconfined"
      browse >> "$work/browse-confined"
    fi
  done
  confined=$(grep -E '^[0-9.]+$' "$work/browse-confined" | median || true)
  unconfined=$(grep -E '^[0-9.]+$' "$work/browse-unconfined" | median || true)
  r=$(ratio "$unconfined" "$confined")
  echo "  browsing           confined ${confined:-?} previews a second   unconfined ${unconfined:-?}   ratio ${r:-?}"
  echo "                     (rounds: confined $(tr '\n' ' ' < "$work/browse-confined"); unconfined $(tr '\n' ' ' < "$work/browse-unconfined"))"
  goal "the browsing rate unconfined / confined" "$r" at-most 1.05
fi
echo "  load after: $(cut -d' ' -f1-3 /proc/loadavg)"
goals_met
