#pragma once
// A plan: the controls of a run as a list of segments of equal length, each
// holding one combination of keys. Segments are long enough (9 frames, 0.15
// seconds) that a person can play the plan (see playable.h): no key changes
// more often than eight times a second and no press is shorter than 60 ms; a
// turn is a tap at the start of a segment.

#include <cstdint>
#include <string>
#include <vector>

#include "replica.h"

constexpr int SEGMENT_FRAMES = 9;

enum action : std::uint8_t {
    THROTTLE,
    THROTTLE_LEFT,
    THROTTLE_RIGHT,
    COAST,
    LEFT,
    RIGHT,
    BRAKE,
    BRAKE_LEFT,
    BRAKE_RIGHT,
    TURN_THROTTLE,  // the change-direction key in the segment's first frame
    TURN_COAST,
    ACTION_COUNT
};

// The keys of frame i (0-based) of a segment with this action.
frame_keys keys_of(action a, int frame_in_segment);

// Plays a segment; false when the run ended in it (died or finished).
bool play_segment(replica& run, action a);

// The control script of a plan, as "levtool play" reads it, with a comment
// header. The replica must be fresh (at the start of the run); the plan is
// played on it to learn the time of every change.
std::string plan_script(replica& run, const std::vector<action>& plan, const std::string& header);
