#!/usr/bin/env bash
# What playing costs: processor time of Tarnivox playing a wave file, a MIDI
# file and a 640x480 video from its command line, against the bare players
# of the same files (gst-play-1.0, fluidsynth -ni, gst-launch-1.0 playbin
# drawing with ximagesink, as Tarnivox draws without OpenGL),
# over the same seconds, taken in turn in one run. Then the MIDI opens: how
# long the window goes without handling its events while ten MIDI files are
# opened one after another, the first loading the soundfont.
set -euo pipefail
build=$1
seconds=${SECONDS_PLAYED:-10}
rounds=${ROUNDS:-3}
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/timing.sh"
export QT_MEDIA_BACKEND=gstreamer
work=$(mktemp -d)
export TARNIVOX_DRIVE_C=$work/drive_c

# A sound server of our own whose only sink hears nothing, as the tests use.
pulse_started=
if command -v pulseaudio > /dev/null &&
   pulseaudio -D --system=false --exit-idle-time=-1 --disallow-exit -n \
     --load="module-native-protocol-unix auth-anonymous=1" --load="module-null-sink sink_name=nullsink" \
     > /dev/null 2>&1; then
  pulse_started=1
  pactl set-default-sink nullsink > /dev/null 2>&1 || true
fi
cleanup() {
  [ -n "$pulse_started" ] && pulseaudio --kill > /dev/null 2>&1 || true
  kill "$bench_xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$build/bin/make_bench_media" "$work/tone.wav" "$work/song.mid"
ffmpeg -loglevel error -y -f lavfi -i "testsrc=size=640x480:rate=25:duration=40" \
  -f lavfi -i "sine=frequency=440:duration=40" -shortest -c:v mpeg4 -q:v 5 "$work/clip.avi"
soundfont=$(readlink -f /usr/share/sounds/sf2/default-GM.sf2 2>/dev/null || true)

# A command's share of a core while it plays, in per cent.
cpu_percent() {
  awk -v c="$(cpu_seconds "$@")" -v s="$seconds" 'BEGIN { printf "%.2f\n", c / s * 100 }'
}

declare -A bare ours
bare_player() {
  case $1 in
    wav) cpu_percent gst-play-1.0 --no-interactive "$work/tone.wav" ;;
    mid) cpu_percent fluidsynth -ni -a pulseaudio "$soundfont" "$work/song.mid" ;;
    avi) cpu_percent gst-launch-1.0 -q playbin "uri=file://$work/clip.avi" video-sink=ximagesink ;;
  esac
}
declare -A files=([wav]=tone.wav [mid]=song.mid [avi]=clip.avi)
for _ in $(seq "$rounds"); do
  for kind in wav mid avi; do
    bare[$kind]+="$(bare_player $kind) "
    ours[$kind]+="$(cpu_percent "$build/bin/tarnivox" "$work/${files[$kind]}") "
  done
done
for kind in wav mid avi; do
  b=$(echo "${bare[$kind]}" | tr ' ' '\n' | grep . | median)
  o=$(echo "${ours[$kind]}" | tr ' ' '\n' | grep . | median)
  awk -v k="$kind" -v b="$b" -v o="$o" 'BEGIN {
    printf "  %-4s bare %6.2f%% of a core, Tarnivox %6.2f%%: %.2fx (goal: at most 1.5x)\n", k, b, o, (b > 0 ? o / b : 0) }'
done

open=$("$build/bin/bench_midi_open" 10 2> /dev/null)
echo "$open" | awk '{ printf "  MIDI opens: the first plays after %d ms (the soundfont loads), the others after %d ms;\n  the window never more than %d ms without handling events (idle, the same timer: %d ms; goal: a frame)\n", $2, $3, $4, $5 }'
