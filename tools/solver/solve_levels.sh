#!/bin/sh
# Builds level sources and finds their stored solutions (offline work, not
# part of the build): for each NAME given, assets/levels/NAME.lvl becomes a
# level file, passes the topology check, and the solver writes
# assets/levels/NAME.controls when it finds a finishing run. Up to JOBS
# levels (default 6) are solved at the same time.
#   tools/solver/solve_levels.sh BUILD_DIR SECONDS NAME...
set -eu
build=$1
seconds=$2
shift 2
jobs=${JOBS:-6}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
levels=$source_dir/assets/levels
work=$build/solver-work
pictures=${PICTURES:-$build/content/lgr}
mkdir -p "$work"

for name in "$@"; do
    "$build/tools/levgen" json "$levels/$name.lvl" "$pictures" "$work/$name.json"
    "$build/tools/levtool" import "$work/$name.json" "$work/$name.lev"
    "$build/tools/levtool" check "$work/$name.lev" > /dev/null ||
        { "$build/tools/levtool" check "$work/$name.lev"; exit 1; }
done

for name in "$@"; do
    echo "$name"
done | xargs -P "$jobs" -I NAME sh -c \
    "'$build/tools/solver' '$work/NAME.lev' '$work/NAME.controls' --seconds '$seconds' \
        ${SEED:+--seed $SEED} && cp '$work/NAME.controls' '$levels/NAME.controls'"
