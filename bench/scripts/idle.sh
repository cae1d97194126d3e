#!/usr/bin/env bash
# The processor time the game takes while it waits in a real window: in the
# main menu (animated, as by default), in the options menu after "Animated
# Menus:" was set to "No", and in the editor. Runs inside an X display (scripts/bench
# starts Xvfb); prints one figure line per place.
#
#   idle.sh GAME_DIR TORV [SECONDS]
set -euo pipefail
game=$1
torv=$2
seconds=${3:-10}

work=$(mktemp -d /tmp/torv-idle-XXXXXX)
pid=
# The game takes a close request as its quit, which asks for a key: kill it.
stop_game() {
  if [ -n "$pid" ]; then
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop_game EXIT
ln -s "$game/torv.res" "$work/torv.res"
ln -s "$game/lgr" "$work/lgr"
mkdir "$work/lev" "$work/rec"
cd "$work"

# Clock ticks of user and system time of a process so far.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# With IDLE_SHOTS set, the screen of each place is saved there (PNG).
shot() {
  if [ -n "${IDLE_SHOTS:-}" ]; then
    import -window root "$IDLE_SHOTS/$1.png"
  fi
}

# Percent of one core the process uses over the next $seconds.
measure() {
  local t0 t1 w0 w1
  t0=$(cpu_ticks "$pid")
  w0=$(date +%s.%N)
  sleep "$seconds"
  t1=$(cpu_ticks "$pid")
  w1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" -v s="$w0" -v e="$w1" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "%.1f", 100 * (b - a) / hz / (e - s) }'
}

key() {
  xdotool key "$@"
  sleep 0.4
}

# A player made first on the headless backend, so that the window session
# only presses keys that need no text input.
cat > player.txt <<'SCRIPT'
at 0.5 press space
at 3.0 type bench
at 4.0 press enter
at 6.0 quit
SCRIPT
"$torv" --headless --script player.txt > /dev/null 2>&1

"$torv" > torv.out 2>&1 &
pid=$!
window=$(xdotool search --sync --name '^torv$' | head -1)
# Without a window manager the keyboard goes where the pointer is.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 1
key space              # the intro
sleep 3                # the menu rises
key Return             # the player
sleep 1.5
shot menu
echo "idle_menu_animated: $(measure) % of one core"

key Down Down Down Return             # Options
key Down Down Down Down Down Return   # "Animated Menus:" to "No"
sleep 0.5
shot options
echo "idle_menu_still: $(measure) % of one core"
key Escape
sleep 1
key Down Down Down Return             # Editor (the last row)
sleep 1.5
shot editor
echo "idle_editor: $(measure) % of one core"
