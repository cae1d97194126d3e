#pragma once
// Whether a control script's run holds when the clock starts elsewhere. The
// game's clock is the difference of two large readings of the real clock,
// while a scripted run's reads from 0, so each frame's time differs in its
// last bits, and a chaotic run can grow that into a crash. A stored
// solution must finish, every food eaten, with its virtual clock starting
// from each of CLOCK_ORIGINS, at most MAX_FINISH_SPREAD hundredths from its
// time from 0 (the time it records, which the level tests expect exactly).

#include <string>
#include <vector>

#include "play/scripted_run.h"

// Seconds: a few after the program started, and larger readings of
// different sizes and fractions.
constexpr double CLOCK_ORIGINS[] = {7.25, 1000.0, 12345.678, 86400.0 + 1.0 / 3.0};
constexpr int MAX_FINISH_SPREAD = 2;

// Whether a run with this outcome and time, beside the time from 0, holds.
bool finish_holds(const scripted_run_result& r, int finish_time);

// Plays the script on the loaded level from every origin with play; what
// went wrong, one text an origin ("clock from 1000 s: not finished"), empty
// when the run holds.
std::vector<std::string> clock_origin_faults(play_context& play, const control_script& script,
                                             const char* level_name, int finish_time);
