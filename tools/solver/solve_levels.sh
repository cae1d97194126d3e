#!/bin/sh
# Builds level sources and finds their stored solutions (offline work, not
# part of the build): for each NAME given, assets/levels/NAME.lvl becomes a
# level file, passes the topology check, and the solver writes
# assets/levels/NAME.controls when it finds a finishing run. Up to JOBS
# levels (default 4) are solved at the same time.
#   tools/solver/solve_levels.sh BUILD_DIR SECONDS NAME...
# POLISH=N polishes each run for up to N seconds (solver --polish); with
# FROM=1 the stored solution is polished instead of searching anew (for a
# level whose change leaves the ride as it was); TWINS=1 keeps the search to
# runs that also finish with the keys pressed a little early or late
# (solver --twins); SEED=N picks the seed.
set -eu
build=$1
seconds=$2
shift 2
jobs=${JOBS:-4}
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
        ${SEED:+--seed $SEED} ${POLISH:+--polish $POLISH} ${TWINS:+--twins} \
        ${FROM:+--from '$levels/NAME.controls'} &&
        cp '$work/NAME.controls' '$levels/NAME.controls'"
