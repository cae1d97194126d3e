#pragma once
// Preparing a level's objects for a run and placing a bike at the start.

#include "base/vec2.h"

class level;
struct bike;

// What prepare_run found and did.
struct run_start {
    int food = 0;  // food objects of the level
    // Where the bike was moved: start object - front wheel of the start
    // configuration. Used to put a bike back at the start.
    vec2 start_offset;
};

// Makes every object active with a random animation phase (the start object
// inactive) and moves the bike so that its front wheel stands on the start
// object.
run_start prepare_run(level& level, bike* bike);
