#!/usr/bin/env bash
# What a playing position bar costs: processor time of Tarnivox playing a
# wave file from its command line (the Sound tab's bar moving) against a bare
# Qt Multimedia player of the same file, over the same seconds, in turn.
set -euo pipefail
build=$1
seconds=${SECONDS_PLAYED:-10}
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/timing.sh"
export QT_MEDIA_BACKEND=gstreamer
work=$(mktemp -d)
export TARNIVOX_DRIVE_C=$work/drive_c
"$build/bin/make_bench_media" "$work/tone.wav"

bare=$(cpu_seconds "$build/bin/bench_bare_player" "$work/tone.wav")
ours=$(cpu_seconds "$build/bin/tarnivox" "$work/tone.wav")
echo "  bare player        $bare s of processor in $seconds s"
echo "  Tarnivox playing   $ours s"
cost=$(awk -v a="$ours" -v b="$bare" -v s="$seconds" 'BEGIN { printf "%.2f", (a - b) / s * 100 }')
echo "  the bar costs      $cost% of a core (goal: at most 2%)"
rm -rf "$work"
goal "a playing position bar, % of a core" "$cost" at-most 2
goals_met
