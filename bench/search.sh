#!/usr/bin/env bash
# An image search over a large folder tree as whole processes, interleaved
# run by run: the search's walk (bench_search), a bare getdents64 walk doing
# the same job (getdents_walk.cpp), bfs and fd; all with a warm cache, each
# printing its finds. The search and the bare walk follow links to folders,
# each folder once, as `bfs -L` does; plain bfs and fd follow none, and bfs
# and fd -u also list hidden names, so their counts differ a little.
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

names=("Tarnivox search walk" "bare getdents64 walk")
commands=("$build/bin/bench_search $(printf '%q' "$tree")" "$build/bin/bench_getdents_walk $(printf '%q' "$tree")")
if command -v bfs > /dev/null; then
  names+=("bfs -P" "bfs -L")
  commands+=("bfs -P $(printf '%q' "$tree") -type f \\( $(printf '%q ' "${bfs_args[@]}")\\)"
             "bfs -L $(printf '%q' "$tree") -type f \\( $(printf '%q ' "${bfs_args[@]}")\\)")
fi
if command -v fdfind > /dev/null; then
  names+=("fd -u (2 threads)" "fd -u -j1")
  commands+=("fdfind -u -t f $(printf '%q ' "${fd_args[@]}"). $(printf '%q' "$tree")"
             "fdfind -u -j1 -t f $(printf '%q ' "${fd_args[@]}"). $(printf '%q' "$tree")")
fi

# One warming pass, then the runs, every tool once a round.
for c in "${commands[@]}"; do eval "$c" > /dev/null 2>&1 || true; done
declare -a times
for _ in $(seq "$runs"); do
  for i in "${!commands[@]}"; do
    times[$i]+="$(eval "once_ms ${commands[$i]}") "
  done
done
medians=()
for i in "${!commands[@]}"; do
  count=$( (eval "${commands[$i]}" 2> /dev/null || true) | wc -l)
  medians[$i]=$(printf '%s\n' ${times[$i]} | median)
  printf '  %-22s %s, %s found\n' "${names[$i]}" "$(printf '%s\n' ${times[$i]} | spread)" "$count"
done
for i in "${!commands[@]}"; do
  [ "$i" = 0 ] && continue
  ratio=$(awk -v o="${medians[0]}" -v b="${medians[$i]}" 'BEGIN { printf "%.2f", o / b }')
  printf '  the walk / %-20s %sx of medians\n' "${names[$i]}" "$ratio"
  case ${names[$i]} in
    "bare getdents64 walk") goal "the search walk / the bare walk" "$ratio" at-most 1.5 ;;
    "bfs -P" | "fd -u (2 threads)") goal "the search walk / ${names[$i]}" "$ratio" at-most 1 ;;
  esac
done
echo "  (goal: within 1.5x of the bare walk, below bfs -P and fd -u)"
goals_met
