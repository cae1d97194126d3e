#!/bin/sh
# Measures the tightness of stored solutions (solver tightness) and keeps
# the results in assets/levels/tightness.txt, one line a level in the order
# of internal.txt; the level tests read it. With NAMEs only those levels are
# measured again and the other lines are kept. Up to JOBS levels (default
# 4) are measured at the same time.
#   tools/solver/tightness_levels.sh BUILD_DIR [NAME...]
set -eu
build=$1
shift
jobs=${JOBS:-4}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
levels=$source_dir/assets/levels
out=$levels/tightness.txt
work=$build/tightness-work
pictures=${PICTURES:-$build/content/lgr}
mkdir -p "$work"

internal=$(grep -v '^#' "$levels/internal.txt")
[ $# -gt 0 ] || set -- $internal

for name in "$@"; do
    "$build/tools/levgen" json "$levels/$name.lvl" "$pictures" "$work/$name.json"
    "$build/tools/levtool" import "$work/$name.json" "$work/$name.lev"
done
for name in "$@"; do
    echo "$name"
done | xargs -P "$jobs" -I NAME sh -c \
    "'$build/tools/solver' tightness '$work/NAME.lev' '$levels/NAME.controls' > '$work/NAME.txt'"

{
    echo "# The tightness of every internal level's stored solution, written by"
    echo "# tools/solver/tightness_levels.sh: NAME, disturbed runs of 200 that"
    echo "# finished, difficulty score 0..10, the level id and the hash of the"
    echo "# stored script it was measured on, and every run's outcome (hex)."
    for name in $internal; do
        if [ -f "$work/$name.txt" ] && echo " $* " | grep -q " $name "; then
            cat "$work/$name.txt"
        elif [ -f "$out" ]; then
            grep "^$name " "$out" || true
        fi
    done
} > "$out.new"
mv "$out.new" "$out"
