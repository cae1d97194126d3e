#pragma once
// The level a simulation runs on: its objects and the segment grid of its
// lines. A simulation reads and writes only the track it is handed, so two
// runs on two level copies, each with its own grid, can step side by side.

class level;
class segment_grid;

struct track {
    // Qualified, because the member takes the type's name.
    ::level& level;
    segment_grid& grid;
};
