#!/usr/bin/env bash
# JPEG decoding against libjpeg-turbo's djpeg, in the same run: the preview
# against `djpeg -scale 1/8`, natural size against a full djpeg.
set -euo pipefail
build=$1
jpeg=$2
runs=${RUNS:-9}

. "$(dirname "$0")/timing.sh"

full=$(median_ms djpeg "$jpeg")
eighth=$(median_ms djpeg -scale 1/8 "$jpeg")
ours=$(QT_QPA_PLATFORM=offscreen "$build/bin/bench_pictures" "$jpeg" "$runs")
natural=$(echo "$ours" | awk '/natural/ {print $2}')
preview=$(echo "$ours" | awk '/preview/ {print $2}')
echo "  djpeg full             $full ms"
echo "  Tarnivox natural size  $natural ms"
awk -v a="$natural" -v b="$full" 'BEGIN { printf "  ratio                  %.2fx (goal: at most 1.5x)\n", a / b }'
echo "  djpeg -scale 1/8       $eighth ms"
echo "  Tarnivox preview       $preview ms"
awk -v a="$preview" -v b="$eighth" 'BEGIN { printf "  ratio                  %.2fx (goal: at most 1.2x)\n", a / b }'
