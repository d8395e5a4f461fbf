#!/usr/bin/env bash
# A large JPEG against libjpeg-turbo's djpeg, in the same run.
#
# As a person meets it: the real program under a private X display, started
# in a folder holding the picture alone; a double click on its row in the
# file list (XTEST, sent by the watcher), timed from the second press as the X server took it
# to the side viewer showing the picture on screen (paintwatch.py: once it
# shows at least $PICTURE_COLOURS colours, where the empty viewer shows a
# handful, its last change before it stands still for $QUIET_MS, so that a
# stand-in shown first does not count for the picture), against a full djpeg. The picture should be
# photo-like (bench/make-fixtures.sh makes one). The rounds run quiet, then
# beside two busy processes (`yes > /dev/null`), each against a djpeg timed
# right before it (BENCH_CONDITIONS chooses). This includes what the in-process figures leave out: reading
# the file, the wide layout, the copy to the screen.
#
# In process (bench_pictures, decodePicture alone, labelled so): the preview
# against `djpeg -scale 1/8`, the natural size against a full djpeg.
#   pictures.sh BUILD JPEG
set -euo pipefail
build=$(cd "$1" && pwd)
jpeg=$(realpath "$2")
runs=${RUNS:-9}
click_runs=${CLICK_RUNS:-7}
picture_colours=${PICTURE_COLOURS:-1000}
quiet_ms=${QUIET_MS:-1000}
here=$(cd "$(dirname "$0")" && pwd)

. "$here/timing.sh"

full=$(median_ms djpeg "$jpeg")
eighth=$(median_ms djpeg -scale 1/8 "$jpeg")

source "$here/xvfb.sh"
work=$(mktemp -d)
export TARNIVOX_DRIVE_C=$work/c
mkdir -p "$work/c" "$work/photo"
cp "$jpeg" "$work/photo/"
cleanup() { busy_stop; kill ${watcher:-} ${program:-} 2> /dev/null || true; kill $bench_xvfb 2> /dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
# The wall clock's milliseconds into the variable named, without a process.
clock_ms() { local t=${EPOCHREALTIME/./}; printf -v "$1" '%s' $((t / 1000)); }

end_run() {
  kill ${watcher:-} ${program:-} 2> /dev/null || true
  wait ${program:-} 2> /dev/null || true
  watcher= program=
}

# One double click: prints the milliseconds from its second press to the
# side viewer showing the picture.
double_click_ms() {
  (cd "$work/photo" && exec "$build/bin/tarnivox") > /dev/null 2>&1 &
  program=$!
  # The main window, by this process and its title together, and of its
  # size (a window shown for a moment at start may carry the title too).
  local window= w
  while [ -z "$window" ]; do
    for w in $(xdotool search --onlyvisible --all --pid "$program" --name '^Tarnivox 98 1.0 Beta 1$' 2> /dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$w")"
      [ "$HEIGHT" -ge 300 ] && window=$w && break
    done
    [ -z "$window" ] && sleep 0.02
    kill -0 "$program" 2> /dev/null || { echo "the program ended before its window showed" >&2; end_run; return 1; }
  done
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local menu=$((HEIGHT - 5985 / 15))  # the window's inner area is 5985 twips high
  sleep "${OPENING_S:-2}"             # the file list fills
  # The side viewer (5880,900 of the inner area, 4815 x 4665 twips), which
  # the double click widens the window to show.
  rm -f "$work/paints"  # the last round's lines are not this round's
  # The file list's first row: the Image tab's page at 480,840 and 2,28
  # pixels inside it, File1 at 2680,1680 on the page; double-clicked by the
  # watcher, which times its presses as the X server took them.
  /usr/bin/python3 "$here/paintwatch.py" "$window" $((5880 / 15 + 8)) $((menu + 900 / 15 + 8)) \
    $((4815 / 15 - 40)) $((4665 / 15 - 40)) --colours \
    --double-click $((X + 480 / 15 + 2 + 2680 / 15 + 40)),$((Y + menu + 840 / 15 + 28 + 1680 / 15 + 9)) \
    > "$work/paints" 2> "$work/paintwatch.log" &
  watcher=$!
  # The watcher's lines are read, and the clock taken, without starting a
  # process: polls that started sed, awk and date every few milliseconds took
  # the busy cores from the program they timed (djpeg is timed without them).
  local pressed= shown= last= now started line time colours
  local -a paints presses
  clock_ms started
  while :; do
    paints=()
    [ -f "$work/paints" ] && mapfile -t paints < "$work/paints"
    presses=()
    for line in "${paints[@]}"; do [[ $line == press\ * ]] && presses+=("${line#press }"); done
    [ ${#presses[@]} -ge 2 ] && { pressed=${presses[1]%.*}; break; }
    clock_ms now
    if [ $((now - started)) -ge 10000 ]; then
      echo "the double click was not seen" >&2
      cat "$work/paintwatch.log" >&2
      end_run
      return 1
    fi
    sleep 0.25
  done
  # Shown once it has the photo's colours; timed to its last change before
  # it stands still.
  while :; do
    mapfile -t paints < "$work/paints"
    shown= last=
    for line in "${paints[@]}"; do
      [[ $line == ready || $line == press\ * ]] && continue
      time=${line%% *} colours=${line##* }
      time=${time%.*}
      [ -z "$shown" ] && [ "$colours" -ge "$picture_colours" ] && shown=$time
      last=$time
    done
    clock_ms now
    [ -n "$shown" ] && [ $((now - last)) -ge "$quiet_ms" ] && break
    if [ -z "$shown" ] && [ $((now - pressed)) -ge 60000 ]; then
      echo "the side viewer did not show the picture within a minute" >&2
      end_run
      return 1
    fi
    sleep 0.25
  done
  end_run
  echo $((last - pressed))
}

# Rounds quiet, then beside two busy processes. Each round times a full
# djpeg right before its double click, so that both meet the same load (on
# a shared machine it drifts); the ratio is taken round by round.
for condition in $(bench_conditions); do
  [ "$condition" = busy ] && busy_start
  clicks=() djpegs=() ratios=()
  for _ in $(seq "$click_runs"); do
    d=$(once_ms djpeg "$jpeg")
    c=$(double_click_ms || echo failed)
    clicks+=("$c") djpegs+=("$d")
    [ "$c" != failed ] && ratios+=("$(awk -v a="$c" -v b="$d" 'BEGIN { printf "%.2f", a / b }')")
  done
  load=$(load_now)
  busy_stop
  echo "  $condition (load average $load, ${#ratios[@]} of $click_runs rounds)"
  echo "    djpeg full                          $(printf '%s\n' "${djpegs[@]}" | spread)"
  if [ ${#ratios[@]} -gt 0 ]; then
    click_ratio=$(printf '%s\n' "${ratios[@]}" | median)
    echo "    double click to the picture shown   $(printf '%s\n' "${clicks[@]}" | grep -v failed | spread)"
    echo "    ratio, round by round               ${ratios[*]}"
    echo "    ratio                               ${click_ratio}x median (goal: at most 1.1x)"
  else
    click_ratio=
    echo "    double click to the picture shown   not measured (${clicks[*]})"
  fi
  goal "$condition: a double click on an unselected picture to the picture shown / djpeg full" "$click_ratio" at-most 1.1
done

ours=$(QT_QPA_PLATFORM=offscreen "$build/bin/bench_pictures" "$jpeg" "$runs")
natural=$(echo "$ours" | awk '/natural/ {print $2}')
preview=$(echo "$ours" | awk '/preview/ {print $2}')
natural_ratio=$(awk -v a="$natural" -v b="$full" 'BEGIN { printf "%.2f", a / b }')
preview_ratio=$(awk -v a="$preview" -v b="$eighth" 'BEGIN { printf "%.2f", a / b }')
echo "  in process, the decode alone:"
echo "  Tarnivox natural size               $natural ms"
echo "  ratio                               ${natural_ratio}x of djpeg full (goal: at most 1.5x)"
goal "the natural-size decode in process / djpeg full" "$natural_ratio" at-most 1.5
echo "  djpeg -scale 1/8                    $eighth ms"
echo "  Tarnivox preview                    $preview ms"
echo "  ratio                               ${preview_ratio}x (goal: at most 1.2x)"
goal "the preview decode in process / djpeg -scale 1/8" "$preview_ratio" at-most 1.2
goals_met
