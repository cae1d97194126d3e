/*
 * Turns the screen scale into pixel rectangles, camera distances, clip limits and navigator sizes,
 * and keeps the small pieces of state that a frame consults. The size keys change only the scale
 * and set relayout_frames; the rectangles stay as they are until compute_view_layout runs.
 * view_camera relies on the margins computed there, so the layout must match the view being drawn.
 */
#include <cmath>
#include <cstdio>

#include "base/fatal.h"
#include "base/files.h"
#include "base/units.h"
#include "image/picture.h"
#include "image/screenshot.h"
#include "lgr/graphics_set.h"
#include "render/play_view.h"
#include "sim/bike.h"
#include "sim/rider_state.h"

namespace {

constexpr double SMALLEST_SCALE = 0.7;
constexpr double SCALE_STEP = 1.1;
constexpr int SPLIT_VIEW_HEIGHT = 234;
constexpr int REDRAW_FRAMES = 10;

int truncated(double v) {
    return static_cast<int>(std::trunc(v));
}

}  // namespace

void compute_view_layout(play_view_state& view, int two_views) {
    const double screen_scale = view.screen_scale;
    view_layout& l = view.layout;
    // The factor 1.001 keeps truncation from losing a pixel when a product falls just short of a
    // whole number: scale 0.7 gives 448.448, so 448 columns, starting at (640 - 448) / 2 = 96.
    l.width = truncated(screen_scale * 1.001 * 640);
    l.height = truncated(screen_scale * 1.001 * 480);
    l.screen_x1 = (640 - l.width) / 2;
    l.screen_y1 = (480 - l.height) / 2;
    l.screen_x2 = l.screen_x1 + l.width - 1;
    l.screen_y2 = l.screen_y1 + l.height - 1;
    l.lower_screen_y1 = 100;
    l.lower_screen_y2 = 200;
    if (two_views) {
        // Two views ignore the scaled height and take 234 rows each, 246 to 479 and 0 to 233; the
        // width still follows the scale.
        l.height = SPLIT_VIEW_HEIGHT;
        l.screen_y1 = 246;
        l.screen_y2 = 479;
        l.lower_screen_y1 = 0;
        l.lower_screen_y2 = 233;
    }
    if (l.screen_x2 > 639) {
        internal_error("beallitmereteket Cx2 >= 640!");
    }
    if (l.screen_y2 > 479) {
        internal_error("beallitmereteket Cy2 >= 480!");
    }
    l.side_margin = 0.15 * 640 / pixels_per_unit;
    // At full width the margins take 96 pixels on each side, which leaves 448 for the bike's place
    // to slide over.
    l.travel = l.width / pixels_per_unit - 2 * l.side_margin;
    l.half_height = l.height / pixels_per_unit * 0.5;
    l.clip_x1 = 2.0;
    l.clip_x2 = l.width - 3;
    l.clip_y1 = 2.0;
    l.clip_y2 = l.height - 3;
    const double root = std::sqrt(l.height / 480.0);
    l.nav_width = truncated(root * 140);
    l.nav_height = truncated(root * 70);
    l.nav_margin = truncated((screen_scale - 0.6) * 40 / 0.4);
    l.nav_free_width = l.width - 2 * l.nav_margin - l.nav_width;
}

void screen_size_up(play_view_state& view) {
    view.screen_scale *= SCALE_STEP;
    if (view.screen_scale > 1.0) {
        view.screen_scale = 1.0;
    }
    view.relayout_frames = REDRAW_FRAMES;
}

void screen_size_down(play_view_state& view) {
    view.screen_scale /= SCALE_STEP;
    if (view.screen_scale < SMALLEST_SCALE) {
        view.screen_scale = SMALLEST_SCALE;
    }
    view.relayout_frames = REDRAW_FRAMES;
}

void request_view_redraw(play_view_state& view) {
    view.relayout_frames = REDRAW_FRAMES;
}

void request_screenshot(play_view_state& view) {
    view.screenshot_requested = true;
}

void set_best_time_text(play_view_state& view, const char* text) {
    std::snprintf(view.best_time, sizeof view.best_time, "%s", text ? text : "");
}

bool animated_objects_on(const view_options& options) {
    return options.animated_objects != 0;
}

bool bikes_swapped(const view_options& options) {
    return options.swap_bikes != 0;
}

int bike_picture_set(const view_options& options, int view_number, bool own_bike) {
    // A bike keeps its set in both views: the own bike in view 1 and the other bike in view 0 both
    // make first true.
    const bool first = (view_number == 1) == own_bike;
    return first != bikes_swapped(options) ? 0 : 1;
}

vec2 view_camera(const view_layout& layout, const bike& own, const rider_state& v) {
    const double slide = v.shown_direction_animation.slide;
    return vec2(own.chassis.pos.x - (slide * layout.travel + layout.side_margin),
                own.chassis.pos.y - layout.half_height);
}

bool take_screenshot_request(play_view_state& view) {
    const bool requested = view.screenshot_requested;
    view.screenshot_requested = false;
    return requested;
}

int save_screenshot(picture* backbuffer, const graphics_set& set) {
    // The picture is turned for saving because its row 0 is the bottom line, then turned back so
    // that the caller's buffer is left as it was.
    backbuffer->flip_vertical();
    const int number = save_snapshot(backbuffer, set.palette_components);
    backbuffer->flip_vertical();
    return number;
}
