#!/usr/bin/env bash
# What playing costs: processor time of Tarnivox playing a wave file, a MIDI
# file and a 640x480 video from its command line, against the bare players
# of the same files (gst-play-1.0, fluidsynth -ni, gst-launch-1.0 playbin
# drawing with ximagesink, as Tarnivox draws without OpenGL),
# over the same seconds, taken in turn in one run, $ROUNDS times: the
# medians, each side's spread and the spread of the rounds' ratios. Then what
# a stopped video costs (the toolbar's Close pressed while it plays) against
# a fresh program at rest, and how long the window goes without answering
# while it stops (pingwatch.py). Then the MIDI opens: how long the window goes
# without handling its events while ten MIDI files are opened one after
# another, the first loading the soundfont.
set -euo pipefail
build=$1
seconds=${SECONDS_PLAYED:-10}
rounds=${ROUNDS:-7}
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
# The system's General MIDI soundfont, or BENCH_SOUNDFONT for both players
# (Tarnivox is given it as TARNIVOX_SOUNDFONT).
soundfont=$(readlink -f "${BENCH_SOUNDFONT:-/usr/share/sounds/sf2/default-GM.sf2}" 2>/dev/null || true)
[ -n "${BENCH_SOUNDFONT:-}" ] && export TARNIVOX_SOUNDFONT=$soundfont
echo "  soundfont: $soundfont ($(du -m "$soundfont" | cut -f1) MB)"

# A command's share of a core while it plays, in per cent.
cpu_percent() {
  awk -v c="$(cpu_seconds "$@")" -v s="$seconds" 'BEGIN { printf "%.2f\n", c / s * 100 }'
}

declare -A bare ours ratios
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
    b=$(bare_player $kind)
    o=$(cpu_percent "$build/bin/tarnivox" "$work/${files[$kind]}")
    bare[$kind]+="$b "
    ours[$kind]+="$o "
    ratios[$kind]+="$(awk -v b="$b" -v o="$o" 'BEGIN { printf "%.2f", (b > 0 ? o / b : 0) }') "
  done
done
# "median (lowest-highest)" of the numbers given.
spread() {
  local sorted
  sorted=$(echo "$@" | tr ' ' '\n' | grep . | sort -n)
  printf "%s (%s-%s)" "$(echo "$sorted" | median)" "$(echo "$sorted" | head -1)" "$(echo "$sorted" | tail -1)"
}
for kind in wav mid avi; do
  b=$(echo "${bare[$kind]}" | tr ' ' '\n' | grep . | median)
  o=$(echo "${ours[$kind]}" | tr ' ' '\n' | grep . | median)
  # A video at most 1.2x its bare player; the sounds no worse than 1.5x.
  limit=1.5
  [ "$kind" = avi ] && limit=1.2
  goal "playing $kind / its bare player" "$(awk -v b="$b" -v o="$o" 'BEGIN { if (b > 0) printf "%.2f", o / b }')" at-most "$limit"
  awk -v k="$kind" -v b="$b" -v o="$o" -v bs="$(spread ${bare[$kind]})" -v os="$(spread ${ours[$kind]})" \
    -v rs="$(spread ${ratios[$kind]})" -v l="$limit" 'BEGIN {
    printf "  %-4s bare %s%% of a core, Tarnivox %s%%: %.2fx (rounds: %s; goal: at most %sx)\n", k, bs, os, (b > 0 ? o / b : 0), rs, l }'
done

# The video again beside two busy processes (one a core): the same clip,
# both players in turn, $rounds times.
yes > /dev/null &
busy1=$!
yes > /dev/null &
busy2=$!
echo "  beside two busy processes (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
busy_bare=() busy_ours=()
for _ in $(seq "$rounds"); do
  busy_bare+=("$(bare_player avi)")
  busy_ours+=("$(cpu_percent "$build/bin/tarnivox" "$work/clip.avi")")
done
kill "$busy1" "$busy2"
b=$(printf '%s\n' "${busy_bare[@]}" | median)
o=$(printf '%s\n' "${busy_ours[@]}" | median)
ratio=$(awk -v b="$b" -v o="$o" 'BEGIN { if (b > 0) printf "%.2f", o / b }')
echo "  avi  bare $(spread "${busy_bare[@]}")% of a core, Tarnivox $(spread "${busy_ours[@]}")%: ${ratio}x (goal: at most 1.2x)"
goal "playing avi / its bare player, beside two busy processes" "$ratio" at-most 1.2

# A video stopped by the toolbar's Close, against the program at rest with
# nothing open. Without a window manager the video's window would cover the
# main window's toolbar: they are moved apart first.
stopped_video() {
  "$build/bin/tarnivox" "$work/clip.avi" > /dev/null 2>&1 &
  local pid=$! main video
  main=$(timeout 30 xdotool search --sync --all --pid "$pid" --name '^Tarnivox 98' | head -1)
  video=$(timeout 30 xdotool search --sync --all --pid "$pid" --name '^clip\.avi$' | head -1)
  xdotool windowmove "$main" 0 300 windowmove "$video" 420 0
  sleep 3
  local height
  height=$(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p')
  # How long the window goes without answering while the video stops.
  /usr/bin/python3 "$(dirname "$0")/pingwatch.py" "$main" > "$work/pings" &
  local watcher=$!
  until grep -q ready "$work/pings" 2> /dev/null; do sleep 0.02; done
  # The toolbar's Close: its second button, 27 pixels below the menu bar.
  xdotool mousemove --window "$main" 83 $((height - 399 + 27)) click 1
  sleep 2
  kill -INT "$watcher"; wait "$watcher" 2>/dev/null || true
  local c
  c=$(cpu_seconds_of "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  awk -v c="$c" -v s="$seconds" 'BEGIN { printf "%.2f ", c / s * 100 }'
  sed -n 2p "$work/pings" | awk '{ print $1 }'
}
if command -v xdotool > /dev/null; then
  stopped=() resting=() answers=()
  for _ in $(seq "$rounds"); do
    read -r cpu longest < <(stopped_video)
    stopped+=("$cpu") answers+=("$longest")
    resting+=("$(cpu_percent "$build/bin/tarnivox")")
  done
  echo "  stopping the video: the window's longest answer $(spread "${answers[@]}") ms (goal: at most 50 ms)"
  goal "stopping a video: the window's longest answer, ms" "$(echo "${answers[@]}" | tr ' ' '\n' | grep . | median)" at-most 50
  echo "  a stopped video: $(spread "${stopped[@]}")% of a core; the program at rest: $(spread "${resting[@]}")% (goal: 0, missed above 0.1%)"
  goal "a stopped video, % of a core" "$(echo "${stopped[@]}" | tr ' ' '\n' | grep . | median)" at-most 0.1
  goal "the program at rest, % of a core" "$(echo "${resting[@]}" | tr ' ' '\n' | grep . | median)" at-most 0.1
fi

open=$("$build/bin/bench_midi_open" 10 2> /dev/null)
echo "$open" | awk '{ printf "  MIDI opens: the first plays after %d ms (the soundfont loads), the others after %d ms;\n  the window never more than %d ms without handling events (idle, the same timer: %d ms; goal: a frame)\n", $2, $3, $4, $5 }'
# A frame at 60 a second.
goal "the window without handling events while MIDI files open, ms" "$(echo "$open" | awk '{ print $4 }')" at-most 16.7
goals_met
