#pragma once
// A level's stored solution (assets/levels/NAME.controls) fed to the game as
// presses and releases of a rider's controls, each in the frame in which the
// solution's own run saw it.
//
// Timing. The headless clock moves one frame (1/60 s) per presented frame,
// and an event fires at the first poll at or after its time. The level list
// acts on Enter in the frame it fires in; loading takes no virtual time, so
// the run's clock is reset in that same frame (at R); the Loading screen is
// presented by the first reading of the clock, so frame j of the run reads
// R + (j + 1) frames, exactly as frame j of a scripted run reads j + 1
// frames. A key event that fires after frame j - 1 read the clock and no
// later than frame j's reading is seen by frame j: the session puts it in
// the middle of that interval.

#include <string>
#include <vector>

#include "e2e_game.h"
#include "play/scripted_run.h"
#include "state/state.h"

namespace e2e {

// Player A's default keys, by the names the headless scripts give them.
struct key_name {
    player_key key;
    const char* name;
};
extern const key_name SOLUTION_KEYS[5];

struct stored_solution {
    control_script script;
    int finish = -1;  // hundredths, from the "# result: finished" line
};

// The solution of a level source of assets/levels (failures are added to
// the running test).
stored_solution read_stored_solution(const std::string& source);

// The internal level number (1-based) of a level source, or 0.
int internal_level_number(const std::string& source);

struct timed_line {
    double at;
    std::string line;  // "down up", "shot x.png", "pad 1 down b", ...
};

// The script lines that work a rider's controls: the keyboard's keys, or
// a pad's buttons and axes.
struct control_lines {
    const char* down[4];  // throttle, brake, left, right
    const char* up[4];
    const char* turn_down;
    const char* turn_up;
    double turn_held;  // seconds from turn_down to turn_up
};

// Player A's default keys.
extern const control_lines KEYBOARD_LINES;
// Pad 1: the triggers and the left stick as axes, the buttons as buttons.
extern const control_lines PAD_1_LINES;

// The headless events of a solution for a run whose clock was reset at
// `reset` (session time, on a frame boundary), in time order.
std::vector<timed_line> control_events(const control_script& script, double reset,
                                       const control_lines& lines);

// The same by Player A's default keys.
std::vector<timed_line> key_events(const control_script& script, double reset);

// Adds one event to the session at its time.
void add_at(session& s, const timed_line& e);

// The level list's choice (`line`, Enter by default) in the middle of a
// frame; returns the session time at which the run's clock is reset (the
// frame boundary after it).
double choose_level(session& s, const std::string& line = "press enter");

// The preselected level chosen, the solution ridden, the finish and the
// second the game waits after it, and every key let go: the after-run
// menu is up.
void ride_solution(session& s, const stored_solution& solution);

}  // namespace e2e
