#pragma once
// A bike rolling on the loaded level: dropped onto the ground at the start
// object, then driven with the throttle held while its front wheel is down
// (so it rolls on instead of rearing up), until both wheels leave the
// ground or the cycle is long enough.

#include <vector>

#include "sim/bike.h"

class level;
class segment_grid;

constexpr double ROLL_STEP = 0.0055;  // the longest simulation step
constexpr int ROLL_SETTLE_STEPS = 400;

struct rolling_start {
    ::bike bike;                 // at rest on the ground, after the settling steps
    std::vector<char> throttle;  // the throttle of each step of the cycle
    int cycle = 0;               // steps with a wheel on the ground
    double both_fraction = 0.0;  // of those, the share with both wheels down
};

// The bike of player A's start on lev (whose lines are in grid).
rolling_start roll_on_level(level& lev, segment_grid& grid, int longest_cycle);

// The bike after each frame of `frames` frames, `steps_per_frame` steps a
// frame, going back to the start at the end of each cycle.
std::vector<bike> rolling_frames(segment_grid& grid, const rolling_start& start, int frames,
                                 int steps_per_frame);
