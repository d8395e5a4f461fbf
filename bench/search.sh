#!/usr/bin/env bash
# An image search over a large folder tree against bfs and fd over the same
# tree, in the same run, all with a warm cache. The counts differ a little by
# design: the search leaves out hidden names and follows links to folders
# (each folder once), as `bfs -L` does; plain bfs and fd follow no links, and
# bfs and fd -u list hidden names.
set -euo pipefail
build=$1
tree=$2
runs=${RUNS:-5}

. "$(dirname "$0")/timing.sh"

exts=(jpg gif bmp dib wmf emf ico cur)
bfs_args=()
fd_args=()
for e in "${exts[@]}"; do
  [ ${#bfs_args[@]} -gt 0 ] && bfs_args+=(-o)
  bfs_args+=(-iname "*.$e")
  fd_args+=(-e "$e")
done

ours=$("$build/bin/bench_search" "$tree" "$runs")
echo "  Tarnivox search     $(echo "$ours" | awk '{print $2}') ms, $(echo "$ours" | awk '{print $3}') found"
window=$(QT_QPA_PLATFORM=offscreen "$build/bin/bench_search_window" "$tree" 2> /dev/null)
echo "  ... in the window   $(echo "$window" | awk '{print $2}') ms, the window never more than $(echo "$window" | awk '{print $4}') ms without handling events"
if command -v bfs > /dev/null; then
  for links in -P -L; do
    echo "  bfs $links              $(median_ms bfs $links "$tree" -type f \( "${bfs_args[@]}" \)) ms, $(bfs $links "$tree" -type f \( "${bfs_args[@]}" \) 2> /dev/null | wc -l) found"
  done
fi
if command -v fdfind > /dev/null; then
  echo "  fd -u (2 threads)   $(median_ms fdfind -u -t f "${fd_args[@]}" . "$tree") ms, $(fdfind -u -t f "${fd_args[@]}" . "$tree" 2> /dev/null | wc -l) found"
  echo "  fd -u -j1           $(median_ms fdfind -u -j1 -t f "${fd_args[@]}" . "$tree") ms"
fi
