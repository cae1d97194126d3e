#pragma once
// How tight a stored solution is: how much its timing can be disturbed, as
// a person's hands disturb it, and still finish. A disturbed script moves
// every change of keys by up to MAX_SHIFT_SECONDS either way and lets go of
// a few presses early; the tightness of a script is the number of
// TRIALS disturbed scripts (the same TRIALS for every level, from fixed
// seeds) that still finish the level with every food eaten. A forgiving
// level keeps nearly all of them, a tight one few.

#include <cstdint>
#include <string>
#include <vector>

#include "play/scripted_run.h"

constexpr int TIGHTNESS_TRIALS = 200;
constexpr double MAX_SHIFT_SECONDS = 0.050;
constexpr int SHORTENED_PRESSES = 3;
constexpr double MAX_SHORTENING_SECONDS = 0.100;
// A shortened press still lasts this long (a person's shortest press).
constexpr double SHORTEST_PRESS_SECONDS = 0.060;
// A disturbed run that has not finished this long after the stored run's
// finish is taken as lost.
constexpr double EXTRA_SECONDS = 15.0;

// Disturbed script number trial (0 <= trial < TIGHTNESS_TRIALS): the same
// script and trial always give the same disturbance. A strength below 1
// scales the moves and the shortenings down (the tightness is measured at 1).
control_script disturbed_script(const control_script& script, int trial, double strength = 1.0);

// A script as text for "levtool play" (player A's changes).
std::string script_text(const control_script& script);

// Whether the disturbed run of that trial finishes on the loaded level
// (play.loaded: the level with its grid) with every food eaten. finish_seconds is
// the stored run's finish time.
bool disturbed_run_finishes(play_context& play, const control_script& script, int trial,
                            double finish_seconds, const char* level_name, double strength = 1.0);

// The difficulty score, 0 (every disturbed run finished) to 10 (none did):
// the precision the level asks for, on a log scale, so that keeping half
// of the runs and keeping a tenth are as far apart as a tenth and a
// hundredth.
double difficulty_score(int finished_trials);

// One line of the tightness file for a level: its name, the finished
// trials, the score, what the result was measured on (the level's id and a
// hash of its stored script) and the outcome of every trial, in hex, trial
// 0 in the lowest bit of the first digit.
struct tightness_entry {
    std::string name;
    int finished = 0;
    double score = 0;
    std::int32_t level_id = 0;
    std::uint32_t script_hash = 0;
    std::vector<bool> outcomes;  // TIGHTNESS_TRIALS of them
};

std::uint32_t script_text_hash(const std::string& text);
std::string format_tightness_entry(const tightness_entry& entry);
// False when the line is not one; comment lines start with '#'.
bool parse_tightness_entry(const std::string& line, tightness_entry& entry);
