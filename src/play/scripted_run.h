#pragma once
// A run of the loaded level played by a control script instead of a player,
// through the real run_level on a virtual clock without drawing. The level
// tools, the level solver, the stored level solutions and the end-to-end
// tests use it; the same script and level always give the same run.
//
// Control script: text, one change a line, '#' starts a comment.
//
//   SECONDS KEYS        player A holds KEYS from then on
//   SECONDS B: KEYS     the same for player B (makes it a two-player run)
//
// SECONDS is game time in seconds (simulation time = SECONDS * 0.4368), not
// going back from line to line. KEYS is a space-separated subset of
// "throttle brake left right", plus "turn" (the change-direction key
// pressed once at that time), or "-" for none. A change takes effect with
// the first frame that starts at or after its time.

#include <string>
#include <string_view>
#include <vector>

struct play_context;

struct control_change {
    double seconds = 0.0;
    int player = 0;  // 0 player A, 1 player B
    bool throttle = false;
    bool brake = false;
    bool left = false;
    bool right = false;
    bool turn = false;
    int line = 0;
};

struct control_script {
    std::vector<control_change> changes;  // in time order
    bool two_players = false;
};

// Parses a script. On a bad line returns false and sets error to
// "<origin>:<line>: <what is wrong>".
bool parse_control_script(std::string_view text, const std::string& origin, control_script& out,
                          std::string& error);
// Reads and parses a script file (error also when it cannot be read).
bool load_control_script(const std::string& path, control_script& out, std::string& error);

// Virtual time a frame of a scripted run takes (each reading of the clock
// moves it on by this much): 60 frames a second, as on a 60 Hz display.
constexpr double SCRIPTED_FRAME_SECONDS = 1.0 / 60.0;

enum class run_outcome { finished, failed, unfinished };

struct scripted_run_result {
    run_outcome outcome = run_outcome::failed;
    int hundredths = 0;         // the finish time when finished
    int player_a_finished = 0;  // in a two-player run, whether A reached the exit
    int food_eaten = 0;         // both players together
    int food_total = 0;
};

// Plays the loaded level (play.loaded: the level with its segment grid) with the
// default keys, on play's bikes. Play's recorders are begun with level_name (at most 12
// characters); after the run they hold its replay. The run is left with Esc when limit_seconds
// of game time have passed (outcome unfinished).
//
// The virtual clock's readings start from clock_origin_seconds. The game's
// clock is the difference of two readings, so with a large origin (as a
// real clock has) a frame's time can differ from the run from 0 in its last
// bits: a run that must not hang on them is played with a few origins.
scripted_run_result play_scripted_run(play_context& play, const control_script& script,
                                      const char* level_name, double limit_seconds,
                                      double clock_origin_seconds = 0.0);
