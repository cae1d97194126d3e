#pragma once
// Snapping: while it is on, vertices, objects and pictures created or moved
// land on a grid of level units, the grid is drawn faintly in the working
// area and the status line shows its size.

#include "base/vec2.h"

struct editor_session;

inline constexpr double SNAP_SIZES[] = {0.25, 0.5, 1.0, 2.0};
inline constexpr int SNAP_SIZE_COUNT = 4;
inline constexpr int DEFAULT_SNAP_SIZE = 1;

// The keys: G turns snapping on and off, R takes the next grid size.
inline constexpr int SNAP_TOGGLE_KEY = 'g';
inline constexpr int SNAP_SIZE_KEY = 'r';

struct snap_settings {
    bool on = false;
    int size_index = DEFAULT_SNAP_SIZE;

    double size() const { return SNAP_SIZES[size_index]; }
};

// The nearest grid point while snapping is on, else the point itself.
vec2 snapped(const snap_settings& snap, vec2 point);

// True when the key was one of snapping's (the screen is redrawn).
bool snap_key(editor_session& s, int key);

// The grid lines under the level, in the drawing buffer.
void draw_snap_grid(const editor_session& s);
// "Snap 0.5" on the status line while snapping is on.
void draw_snap_status(editor_session& s);
