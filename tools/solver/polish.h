#pragma once
// Polishing a finishing plan into one that a person can follow without a
// machine's timing. The search keeps the first plan that gets there, full of
// needless key changes that only work at their exact frame; a person's
// hands are some tens of milliseconds early or late. Polishing changes one
// segment at a time (to plain throttle, to coasting, to its neighbour's
// keys, or drops or repeats it) and keeps a change when the plan still
// finishes, holds with other clock origins, and more of its disturbed runs
// finish (tightness.h, on trials of its own, not those the tightness is
// measured on, some of them disturbed less), or as many with fewer key
// changes.

#include <string>
#include <vector>

#include "plan.h"
#include "play/scripted_run.h"

struct polish_options {
    double seconds = 0.0;  // time budget; 0 leaves the plan as it is
    int trials = 36;       // disturbed runs per try
    unsigned seed = 1;
    bool verbose = false;
};

struct polished_plan {
    std::vector<action> plan;
    int finish_time = 0;  // hundredths
    int kept = 0;         // the weights of the disturbed runs that finished
};

// The plan must finish the loaded level and hold with other clocks.
polished_plan polish_plan(play_context& play, const std::vector<action>& plan,
                          const char* level_name, const polish_options& options);

// The plan a script made by plan_script was written from (its lines fall
// on segment starts); empty when the script is not one.
std::vector<action> plan_of_script(const control_script& script);
