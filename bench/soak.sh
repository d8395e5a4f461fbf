#!/usr/bin/env bash
# The soak: $SOAK_OPENS (1,000) opens of each kind -- pictures of every kind
# with the hostile ones among them, MIDI, wave, video -- through the real
# window under a private X display, by real key presses (xdotool: Down and
# Enter in the kind's file list, as a person holding them down, ~36 opens a
# second), a fresh program for each kind. Read from outside at 0, $SOAK_FIRST
# (100) and $SOAK_OPENS opens, each time after $SOAK_SETTLE (12) seconds, when
# the last file opened has ended (the longest lasts 7.5 s) and what a player
# keeps a moment after it has been let go of: resident memory, threads and
# open file descriptors (/proc/PID) and the program's connections to the
# sound server (`pactl list clients`, by process id).
# Then, in the pictures' program, each hostile picture alone: the peak of its
# resident memory above what the program held before it (the kernel's VmHWM,
# reset through /proc/PID/clear_refs), against the picture budget.
#
# The pictures' program runs in a memory control group of $SOAK_MEMORY_MB
# (300) MB where one can be made (root, a writable cgroup v1 or v2 tree), as a
# small session would, so that its budget is the group's; elsewhere
# unconfined, under the machine's own budget rule.
#
# Goals, for each kind, from $SOAK_FIRST to $SOAK_OPENS opens (the first opens
# load what is loaded once: the soundfont, the media module, GStreamer's
# plugins, Qt's caches):
#  - resident memory grows by at most $SOAK_TOLERANCE_MB (16) MB. Allocator
#    arenas and caches settle in steps of a few MB; a leak of one 18 kB buffer
#    an open (900 opens) passes it, and the leaks this catches are far larger
#    (a wave file's player once kept 400 kB an open).
#  - threads grow by at most 2 (a pool's idle worker may or may not have
#    expired when it is read), open file descriptors by at most 4 (a thread's
#    wake-up pipe, a cache file);
#  - sound server connections do not grow, and never pass 3 on the way
#    (read after every 100 opens; the server takes 64 in all);
#  - the program is alive at the end, never killed for want of memory;
#  - each hostile picture's peak stays within the budget (half of what the
#    group leaves the program, or the machine's rule of an eighth of its
#    memory between 64 and 512 MB).
#   soak.sh BUILD
set -euo pipefail
build=$(cd "$1" && pwd)
opens=${SOAK_OPENS:-1000}
first=${SOAK_FIRST:-100}
settle=${SOAK_SETTLE:-12}
tolerance_mb=${SOAK_TOLERANCE_MB:-16}
cage_mb=${SOAK_MEMORY_MB:-300}
kinds=${SOAK_KINDS:-pictures music sound video}
delay_ms=${SOAK_KEY_DELAY_MS:-14}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
source "$here/timing.sh"
export QT_MEDIA_BACKEND=gstreamer
work=$(mktemp -d)
export TARNIVOX_DRIVE_C=$work/c
mkdir -p "$work/c"

# A sound server of our own whose only sink hears nothing, as the tests use.
pulse_started=
if pulseaudio -D --system=false --exit-idle-time=-1 --disallow-exit -n \
     --load="module-native-protocol-unix auth-anonymous=1" --load="module-null-sink sink_name=nullsink" \
     > /dev/null 2>&1; then
  pulse_started=1
  pactl set-default-sink nullsink > /dev/null 2>&1 || true
elif pactl info > /dev/null 2>&1; then
  echo "  the session's own sound server takes the program's sound (one runs already)"
else
  echo "  no sound server could be started: connections are not counted"
fi
pactl info > /dev/null 2>&1 && counted=1 || counted=""
program= group=
cleanup() {
  [ -n "$program" ] && kill "$program" 2> /dev/null && wait "$program" 2> /dev/null
  [ -n "$group" ] && rmdir "$group" 2> /dev/null
  [ -n "$pulse_started" ] && pulseaudio --kill > /dev/null 2>&1
  kill "$bench_xvfb" 2> /dev/null
  rm -rf "$work"
  return 0
}
trap cleanup EXIT

media=$work/media
mapfile -t hostile < <("$build/bin/make_soak_media" "$media")
[ ${#hostile[@]} -gt 0 ] || { echo "  the media could not be made"; exit 1; }
# A folder for each kind: the MCI tab lists every file.
declare -A pattern=([pictures]='p[0-9]*' [music]='m[0-9]*' [sound]='w[0-9]*' [video]='v[0-9]*')
for kind in pictures music sound video; do
  mkdir "$media/$kind"
  (cd "$media" && mv ${pattern[$kind]} "$kind/")
done

# A memory group of $cage_mb MB below our own, or nothing.
make_group() {
  local line path dir
  while IFS= read -r line; do
    path=${line#*:*:}
    case $line in
      *:memory:*|*:*,memory:*|*:memory,*:*) dir=/sys/fs/cgroup/memory$path/tarnivox-soak-$$ ;;
      0::*) dir=/sys/fs/cgroup$path/tarnivox-soak-$$ ;;
      *) continue ;;
    esac
    dir=${dir//\/\//\/}
    if mkdir "$dir" 2> /dev/null; then
      if echo $((cage_mb << 20)) > "$dir/memory.limit_in_bytes" 2> /dev/null ||
         echo $((cage_mb << 20)) > "$dir/memory.max" 2> /dev/null; then
        echo "$dir"; return
      fi
      rmdir "$dir" 2> /dev/null || true
    fi
  done < /proc/self/cgroup
}
oom_kills() {
  [ -n "$group" ] || { echo 0; return; }
  cat "$group/memory.oom_control" "$group/memory.events" 2> /dev/null | awk '$1 == "oom_kill" { n = $2 } END { print n + 0 }'
}

fds() { ls "/proc/$1/fd" 2> /dev/null | wc -l; }
status_field() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status" 2> /dev/null; }
clients() {
  [ -n "$counted" ] || { echo 0; return; }
  pactl list clients 2> /dev/null | grep -c "application.process.id = \"$1\"" || true
}

# Window geometry: X, Y, WIDTH, HEIGHT; the menu bar is what the window is
# taller than its designed 399-pixel inner area.
geometry() { eval "$(xdotool getwindowgeometry --shell "$window")"; menu=$((HEIGHT - 399)); }
# A place on the window, from window pixels below the menu bar.
at() { echo "$1" $((menu + $2)); }

# For each kind: its tab (0 Image .. 3 MCI), the centre of its header and
# the first row of its file list (window pixels below the menu bar, from the
# designed twips: tabs at 480,840; pages 2,28 further; lists at their
# designed places), and the files it lists.
declare -A tab_x=([pictures]=61 [music]=114 [sound]=168 [video]=218)
declare -A list_x=([pictures]=252 [music]=241 [sound]=237 [video]=237)
declare -A list_y=([pictures]=205 [music]=164 [sound]=164 [video]=164)

failed_kinds=()

# Points the pointer at the list again (focus follows it here) without a
# click, since the window can widen and move when the viewer opens.
point_at_list() {
  geometry
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(at "${list_x[$kind]}" $((list_y[$kind] + 4 * 16)))
}

# Sends `count` opens: Home or Down, then Enter; round the list again after
# its last file.
opened=0
send_opens() {
  local count=$1 keys=() i
  for ((i = 0; i < count; i++)); do
    if ((opened % files == 0)); then keys+=(Home); else keys+=(Down); fi
    keys+=(Return)
    opened=$((opened + 1))
  done
  point_at_list
  xdotool key --delay "$delay_ms" "${keys[@]}"
}

alive() { kill -0 "$program" 2> /dev/null; }

# "rss-kB threads clients fds" after $settle seconds at rest. With SOAK_SHOTS
# set to a folder, a screenshot of each reading goes there.
reading() {
  sleep "$settle"
  alive || { echo "- - - -"; return; }
  [ -z "${SOAK_SHOTS:-}" ] || import -window root "$SOAK_SHOTS/$kind-$opened.png" 2> /dev/null || true
  echo "$(status_field "$program" VmRSS) $(status_field "$program" Threads) $(clients "$program") $(fds "$program")"
}

soak_kind() {
  kind=$1
  files=$(LC_ALL=C ls "$media/$kind" | wc -l)
  group=
  if [ "$kind" = pictures ]; then group=$(make_group || true); fi
  (
    [ -z "$group" ] || echo "$BASHPID" > "$group/cgroup.procs"
    cd "$media/$kind" && exec "$build/bin/tarnivox"
  ) > "$work/$kind.log" 2>&1 &
  program=$!
  window=$(timeout 40 xdotool search --sync --onlyvisible --all --pid "$program" --name '^Tarnivox 98 1.0 Beta 1$' | head -1)
  if [ -z "$window" ]; then
    echo "  $kind: the main window did not appear"; failed_kinds+=("$kind"); return
  fi
  echo "== $kind: $files files, $opens opens${group:+, in a memory group of $cage_mb MB}"
  geometry
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(at "${tab_x[$kind]}" 70) click 1
  sleep 0.5
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(at "${list_x[$kind]}" "${list_y[$kind]}") click 1
  opened=0
  local r0 r1 r2 most_threads=0 most_clients=0 t c done=0 step
  r0=$(reading)
  while ((done < opens)); do
    step=$((done < first ? first - done : 100))
    ((done + step > opens)) && step=$((opens - done))
    send_opens "$step"
    done=$((done + step))
    alive || break
    t=$(status_field "$program" Threads); c=$(clients "$program")
    ((t > most_threads)) && most_threads=$t
    ((c > most_clients)) && most_clients=$c
    ((done == first)) && r1=$(reading)
  done
  r2=$(reading)
  read -r rss0 thr0 cli0 fd0 <<< "$r0"
  read -r rss1 thr1 cli1 fd1 <<< "${r1:-- - - -}"
  read -r rss2 thr2 cli2 fd2 <<< "$r2"
  printf "  %-14s %10s %8s %12s %6s\n" opens "memory MB" threads connections files
  for row in "0 $rss0 $thr0 $cli0 $fd0" "$first $rss1 $thr1 $cli1 $fd1" "$opens $rss2 $thr2 $cli2 $fd2"; do
    read -r n rss thr cli fd <<< "$row"
    printf "  %-14s %10s %8s %12s %6s\n" "$n" "$([ "$rss" = - ] && echo - || echo $((rss / 1024)))" "$thr" "$cli" "$fd"
  done
  echo "  most seen between the readings: $most_threads threads, $most_clients connections"

  if ! alive; then
    echo "  MISSED  $kind: the program ended after $opened opens ($(oom_kills) kills for want of memory)"
    goal "$kind: the program lives through $opens opens" "" at-least 1
  else
    goal "$kind: memory grown from $first to $opens opens, MB" "$(( (rss2 - rss1) / 1024 ))" at-most "$tolerance_mb"
    goal "$kind: threads grown from $first to $opens opens" "$((thr2 - thr1))" at-most 2
    goal "$kind: open files grown from $first to $opens opens" "$((fd2 - fd1))" at-most 4
    goal "$kind: sound server connections grown from $first to $opens opens" "$((cli2 - cli1))" at-most 0
    goal "$kind: the most sound server connections at once" "$most_clients" at-most 3
  fi
  [ "$kind" = pictures ] && alive && hostile_peaks
  goal "$kind: kills for want of memory" "$(oom_kills)" at-most 0
  kill "$program" 2> /dev/null; wait "$program" 2> /dev/null || true
  program=
  [ -z "$group" ] || rmdir "$group" 2> /dev/null || true
  group=
}

# The picture budget as the program reckons it, from outside: the machine's
# rule, and half of what the group leaves a process holding `rss` kB.
budget_mb() {
  local physical_mb machine
  physical_mb=$(awk '$1 == "MemTotal:" { print int($2 / 1024) }' /proc/meminfo)
  machine=$((physical_mb / 8))
  ((machine > 512)) && machine=512
  ((machine < 64)) && machine=64
  if [ -n "$group" ]; then
    local room=$(( (cage_mb - $1 / 1024) / 2 ))
    ((room < machine)) && machine=$room
  fi
  echo "$machine"
}

# Each hostile picture alone: selected (its preview) and opened (its viewer)
# from the file before it, with the peak counted from just before.
hostile_peaks() {
  local name index before peak budget said
  echo "  hostile pictures, one at a time (selected, then opened in the viewer):"
  for name in "${hostile[@]}"; do
    index=$(LC_ALL=C ls "$media/pictures" | grep -n -x -F "$name" | cut -d: -f1)
    local keys=(Home)
    for ((i = 2; i < index; i++)); do keys+=(Down); done
    point_at_list
    xdotool key --delay 30 "${keys[@]}" Return
    sleep "$settle"
    alive || break
    echo 5 > "/proc/$program/clear_refs"
    before=$(status_field "$program" VmRSS)
    budget=$(budget_mb "$before")
    xdotool key --delay 30 Down Return
    sleep "$settle"
    alive || { echo "  MISSED  $name ended the program"; goal "$name: the program lives" "" at-least 1; break; }
    peak=$(( ($(status_field "$program" VmHWM) - before) / 1024 ))
    said=$(grep -F "$name: " "$work/pictures.log" | tail -1 | sed "s/^.*$name: //" || true)
    printf "  %-36s peak %4d MB above %4d MB (budget %d MB): %s\n" "$name" "$peak" $((before / 1024)) "$budget" "${said:-shown}"
    goal "$name: peak memory above what the program held, MB" "$peak" at-most "$budget"
  done
}

for kind in $kinds; do
  soak_kind "$kind"
done
[ ${#failed_kinds[@]} -eq 0 ] || exit 1
goals_met
