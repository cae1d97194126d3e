#!/usr/bin/env bash
# How long "can this be finished?" takes on every internal level: each level
# is made from its source, then levtool solve runs WORKERS searches side by
# side until one finishes it (or SECONDS are over). Prints one figure line
# per level in play order, then the slowest ten and the targets.
#
#   solver_times.sh BUILD_DIR [WORKERS] [SECONDS]
set -euo pipefail
build=$1
workers=${2:-4}
seconds=${3:-120}
root=$(cd "$(dirname "$0")/../.." && pwd)
levels=$root/assets/levels
work=$(mktemp -d /tmp/torv-solver-times-XXXXXX)
trap 'rm -rf "$work"' EXIT

number=0
: >"$work/times.txt"
for name in $(grep -v '^#' "$levels/internal.txt" | grep -v '^$'); do
  number=$((number + 1))
  "$build/tools/levgen" json "$levels/$name.lvl" "$build/content/lgr" "$work/$name.json" >/dev/null
  "$build/tools/levtool" import "$work/$name.json" "$work/$name.lev" >/dev/null
  start=$(date +%s.%N)
  if "$build/tools/levtool" solve "$work/$name.lev" --workers "$workers" --seconds "$seconds" \
      --quiet >"$work/out.txt" 2>&1; then
    found=yes
  else
    found=no
  fi
  end=$(date +%s.%N)
  elapsed=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  printf 'solver_%02d_%s: %s s%s\n' "$number" "$name" "$elapsed" \
    "$([ $found = yes ] || echo ' (none found)')"
  echo "$number $name $elapsed $found" >>"$work/times.txt"
done

echo "slowest ten ($workers searches each):"
sort -k3 -g -r "$work/times.txt" | head -10 |
  awk '{ printf "  %2d %-16s %6.1f s%s\n", $1, $2, $3, $4 == "yes" ? "" : " (none found)" }'
awk -v limit="$seconds" '
  $4 != "yes" || $3 > 120 { slow++ }
  $1 <= 10 && ($4 != "yes" || $3 > 10) { simple++ }
  END {
    printf "targets every internal level found within 120 s: %s\n", slow ? "MISSED (" slow ")" : "met"
    printf "targets levels 1-10 found within 10 s: %s\n", simple ? "MISSED (" simple ")" : "met"
  }' "$work/times.txt"
