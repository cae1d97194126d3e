#pragma once
// The state of one run or replay: run_level and replay_loop make it when
// they start, and it is gone when they return. The tools and tests that
// tick a run by hand make their own.

#include "base/vec2.h"
#include "play/key_source.h"
#include "sim/flag_tag.h"
#include "sim/object_rules.h"
#include "sim/rider_state.h"
#include "sim/track.h"

struct riders;

struct run {
    run(riders& bikes_, const track& played_) : bikes(bikes_), played(played_) {}

    riders& bikes;            // the program's two bikes, played in this run
    track played;             // the level ridden and its segment grid
    run_rules rules;          // the mode, where the objects stand, the step's events
    vec2 start_offset;        // where the start put the bikes (a Flag Tag restart)
    flag_tag_state flag_tag;  // in two-player Flag Tag runs and their replays
    rider_state rider_a;      // the players' display records
    rider_state rider_b;
    int normal_rotation = 1;  // 0 when the rotation keys are swapped (fordit.inf)
    // Where the players' keys are read: the keyboard, unless a tool that
    // plays runs side by side gives each its own.
    const key_source* keys = &keyboard_keys();
};
