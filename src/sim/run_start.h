#pragma once
// Preparing a level's objects for a run and placing a bike at the start.

#include "base/vec2.h"

class level;
struct bike;

// Makes every object active with a random animation phase (the start object
// inactive) and moves the bike so that its front wheel stands on the start
// object; returns the number of food objects.
int prepare_run(level& level, bike* bike);

// Where prepare_run moved the bike: start object - front wheel of the start
// configuration. Used to put a bike back at the start.
extern vec2 start_offset;
