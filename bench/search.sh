#!/usr/bin/env bash
# An image search over a large folder tree as whole processes, interleaved
# run by run: the search's walk (bench_search) on two cores and on one
# (taskset), a bare single-thread getdents64 walk doing the same job
# (getdents_walk.cpp), bfs and fd; all with a warm cache, each printing its
# finds. The search and the bare walk follow links to folders, each folder
# once, as `bfs -L` does; plain bfs and fd follow none, and bfs and fd -u also
# list hidden names, so their counts differ a little.
#
# The whole comparison runs twice: on the machine as it is, and again beside
# two busy processes (one a core). The load average before each is printed.
# The search's finds must be the same, in the same order, on one core and on
# two, and the same names as the bare walk's.
#   search.sh BUILD TREE
set -euo pipefail
build=$1
tree=$2
runs=${RUNS:-9}

. "$(dirname "$0")/timing.sh"

exts=(jpg gif bmp dib wmf emf ico cur)
bfs_args=()
fd_args=()
for e in "${exts[@]}"; do
  [ ${#bfs_args[@]} -gt 0 ] && bfs_args+=(-o)
  bfs_args+=(-iname "*.$e")
  fd_args+=(-e "$e")
done

search="$build/bin/bench_search $(printf '%q' "$tree")"
# Every tool on the same two cores (SEARCH_CORES, "0,1" unless given), the
# single-thread ones on the first of them: on a shared machine cores differ
# in what else runs there, and a tool let run anywhere finds the idlest.
two_cores=${SEARCH_CORES:-0,1}
one_core=${two_cores%%,*}
pin2="taskset -c $two_cores " pin1="taskset -c $one_core "
if ! command -v taskset > /dev/null || [ "$(nproc --all)" -lt 2 ]; then two_cores="" pin2="" pin1=""; fi
names=("Tarnivox search walk" "the walk on one core" "bare getdents64 walk")
commands=("$pin2$search" "$pin1$search" "$pin1$build/bin/bench_getdents_walk $(printf '%q' "$tree")")
if command -v bfs > /dev/null; then
  names+=("bfs -P" "bfs -L")
  commands+=("${pin2}bfs -P $(printf '%q' "$tree") -type f \\( $(printf '%q ' "${bfs_args[@]}")\\)"
             "${pin2}bfs -L $(printf '%q' "$tree") -type f \\( $(printf '%q ' "${bfs_args[@]}")\\)")
fi
if command -v fdfind > /dev/null; then
  names+=("fd -u (2 threads)" "fd -u -j1")
  commands+=("${pin2}fdfind -u -t f $(printf '%q ' "${fd_args[@]}"). $(printf '%q' "$tree")"
             "${pin2}fdfind -u -j1 -t f $(printf '%q ' "${fd_args[@]}"). $(printf '%q' "$tree")")
fi

# The finds: in the same order on one core and on two, the same names as the bare walk's.
out=$(mktemp -d)
busy=()
cleanup() {
  for p in "${busy[@]}"; do kill "$p" 2> /dev/null || true; done
  rm -rf "$out"
}
trap cleanup EXIT
eval "${commands[0]}" > "$out/two" 2> /dev/null || true
eval "${commands[1]}" > "$out/one" 2> /dev/null || true
eval "${commands[2]}" > "$out/bare" 2> /dev/null || true
if cmp -s "$out/two" "$out/one"; then
  echo "  finds on two cores and on one: the same $(wc -l < "$out/two") paths in the same order"
  goal "the search's finds on two cores differ from one core's" 0 at-most 0
else
  echo "  finds on two cores and on one differ"
  goal "the search's finds on two cores differ from one core's" 1 at-most 0
fi
if cmp -s <(LC_ALL=C sort "$out/two") <(LC_ALL=C sort "$out/bare"); then
  echo "  the same paths as the bare walk's"
else
  goal "the search's finds differ from the bare walk's" 1 at-most 0
fi

measure() {
  local label=$1
  echo " $label (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  # One warming pass, then the runs, every tool once a round.
  for c in "${commands[@]}"; do eval "$c" > /dev/null 2>&1 || true; done
  local -a times=()
  for _ in $(seq "$runs"); do
    for i in "${!commands[@]}"; do
      times[$i]+="$(eval "once_ms ${commands[$i]}") "
    done
  done
  local -a medians=()
  for i in "${!commands[@]}"; do
    medians[$i]=$(printf '%s\n' ${times[$i]} | median)
    printf '  %-22s %s\n' "${names[$i]}" "$(printf '%s\n' ${times[$i]} | spread)"
  done
  local ratio
  for i in "${!commands[@]}"; do
    [ "$i" = 0 ] && continue
    ratio=$(awk -v o="${medians[0]}" -v b="${medians[$i]}" 'BEGIN { printf "%.2f", o / b }')
    printf '  the walk / %-20s %sx of medians\n' "${names[$i]}" "$ratio"
    case ${names[$i]} in
      "the walk on one core") [ -n "$two_cores" ] || echo "  (one core only: no scaling to measure)" ;;
      "bare getdents64 walk")
        [ -n "$two_cores" ] && goal "the search walk on two cores / the bare single-thread walk, $label" "$ratio" at-most 0.7 ;;
      "bfs -P" | "fd -u (2 threads)") goal "the search walk / ${names[$i]}, $label" "$ratio" at-most 1 ;;
    esac
  done
}

measure "as the machine is"
# One a core, on the cores the tools run on.
for core in ${two_cores//,/ }; do
  ${pin1:+taskset -c $core} yes > /dev/null &
  busy+=($!)
done
[ -n "$two_cores" ] || { yes > /dev/null & busy+=($!); yes > /dev/null & busy+=($!); }
measure "beside two busy processes"
echo "  (goals: on two cores at most 0.7x the bare single-thread walk, below bfs -P and fd -u; finds as on one core)"
goals_met
