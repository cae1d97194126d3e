/*
 * Rounds points to a grid of level units and shows that grid on screen. The on flag and size index
 * in the session's snap settings drive it all: snap_key changes them and requests a redraw, while
 * the rounding, the grid lines and the status text read them at each call and have no effect when
 * snapping is off.
 */
#include "editor/snapping.h"

#include <cmath>
#include <cstdio>

#include "editor/colours.h"
#include "editor/panel.h"
#include "editor/session.h"
#include "editor/view.h"
#include "gui/gui_context.h"
#include "image/font.h"
#include "image/picture.h"

namespace {

// Grid lines closer than this many pixels are thinned to every second,
// fourth... line, so that a wide view is not filled with grid.
constexpr double MIN_LINE_SPACING = 8.0;

// The working area's pixels (the frame lines around it excluded).
constexpr int AREA_LEFT = 107;
constexpr int AREA_RIGHT = 638;
constexpr int AREA_TOP = 36;
constexpr int AREA_BOTTOM = 478;

// Right-aligned at the end of the info field, left of "Zoom:".
constexpr int STATUS_RIGHT = 536;
constexpr int STATUS_Y = 15;

double snap_to(double value, double step) {
    // With a step of 0.5, 1.3 / 0.5 = 2.6 rounds to 3 and gives 1.5. Halves round away from zero,
    // so -0.25 gives -0.5.
    return std::round(value / step) * step;
}

}  // namespace

vec2 snapped(const snap_settings& snap, vec2 point) {
    if (!snap.on) {
        return point;
    }
    return vec2(snap_to(point.x, snap.size()), snap_to(point.y, snap.size()));
}

bool snap_key(editor_session& s, int key) {
    if (key == SNAP_TOGGLE_KEY) {
        s.snap.on = !s.snap.on;
    } else if (key == SNAP_SIZE_KEY) {
        // The remainder keeps the index inside SNAP_SIZES: after index 3 comes (3 + 1) % 4 = 0.
        s.snap.size_index = (s.snap.size_index + 1) % SNAP_SIZE_COUNT;
    } else {
        return false;
    }
    s.redraw_view = 1;
    return true;
}

void draw_snap_grid(const editor_session& s) {
    if (!s.snap.on) {
        return;
    }
    const editor_view& view = s.area.view;
    double step = s.snap.size();
    while (step * view.pixels_per_unit < MIN_LINE_SPACING) {
        step *= 2.0;
    }
    picture* buffer = s.gui.screen_buffer;
    const double left = to_level_x(view, AREA_LEFT);
    const double right = to_level_x(view, AREA_RIGHT);
    for (double x = std::ceil(left / step) * step; x <= right; x += step) {
        const int sx = to_screen_x(view, x);
        if (sx >= AREA_LEFT && sx <= AREA_RIGHT) {
            buffer->line(sx, AREA_TOP, sx, AREA_BOTTOM, COLOUR_GRID);
        }
    }
    const double top = to_level_y(view, AREA_TOP);
    const double bottom = to_level_y(view, AREA_BOTTOM);
    // The loop counts upwards, so the ends are sorted first, whichever way level y runs on the
    // screen.
    const double low = top < bottom ? top : bottom;
    const double high = top < bottom ? bottom : top;
    for (double y = std::ceil(low / step) * step; y <= high; y += step) {
        const int sy = to_screen_y(view, y);
        if (sy >= AREA_TOP && sy <= AREA_BOTTOM) {
            buffer->line(AREA_LEFT, sy, AREA_RIGHT, sy, COLOUR_GRID);
        }
    }
}

void draw_snap_status(editor_session& s) {
    if (!s.snap.on) {
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "Snap %g", s.snap.size());
    font* status_font = s.gui.small_regular_font();
    const int x = STATUS_RIGHT - status_font->text_width(text);
    status_font->write(s.gui.screen_buffer, x, STATUS_Y, text);
}
