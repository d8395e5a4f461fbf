#!/usr/bin/env bash
# A large copy: the program's copy routine against cp, in turns, and the
# window's longest stall meanwhile. COPY_MIB sets the size (1024 by default);
# COPY_ROUNDS the number of turns.
set -euo pipefail
build=$1
data=$2
size=${COPY_MIB:-1024}
rounds=${COPY_ROUNDS:-5}
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/timing.sh"
source_file="$data/copy-$size.bin"
if [ ! -f "$source_file" ] || [ "$(stat -c %s "$source_file")" -ne $((size * 1048576)) ]; then
  echo "making a $size MiB file (once)..."
  head -c $((size * 1048576)) /dev/urandom > "$source_file"
fi
out=$(mktemp -d "$data/copy-out-XXXXXX")
trap 'rm -rf "$out"; kill $bench_xvfb 2>/dev/null || true' EXIT
result=$("$build/bin/bench_copy" "$source_file" "$out" "$rounds")
echo "$result"
goal "a large copy / cp" "$(echo "$result" | sed -n 's/.*(\([0-9.]*\)x cp.*/\1/p')" at-most 1.2
goal "the window stalled during a copy, ms" "$(echo "$result" | sed -n 's/^window stalled *at most *\([0-9.]*\) ms.*/\1/p')" at-most 50
goals_met
