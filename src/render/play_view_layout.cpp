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
#include "state/state.h"

double screen_scale = 1.0;
view_layout current_view_layout;
int relayout_frames = 10;
view_options current_view_options;

namespace {

constexpr double SMALLEST_SCALE = 0.7;
constexpr double SCALE_STEP = 1.1;
constexpr int SPLIT_VIEW_HEIGHT = 234;
constexpr int REDRAW_FRAMES = 10;

int screenshot_requested = 0;
char best_text[9] = {};

int truncated(double v) {
    return static_cast<int>(std::trunc(v));
}

}  // namespace

void compute_view_layout(int two_views) {
    view_layout& l = current_view_layout;
    l.width = truncated(screen_scale * 1.001 * 640);
    l.height = truncated(screen_scale * 1.001 * 480);
    l.screen_x1 = (640 - l.width) / 2;
    l.screen_y1 = (480 - l.height) / 2;
    l.screen_x2 = l.screen_x1 + l.width - 1;
    l.screen_y2 = l.screen_y1 + l.height - 1;
    l.lower_screen_y1 = 100;
    l.lower_screen_y2 = 200;
    if (two_views) {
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

void screen_size_up() {
    screen_scale *= SCALE_STEP;
    if (screen_scale > 1.0) {
        screen_scale = 1.0;
    }
    relayout_frames = REDRAW_FRAMES;
}

void screen_size_down() {
    screen_scale /= SCALE_STEP;
    if (screen_scale < SMALLEST_SCALE) {
        screen_scale = SMALLEST_SCALE;
    }
    relayout_frames = REDRAW_FRAMES;
}

void request_view_redraw() {
    relayout_frames = REDRAW_FRAMES;
}

void request_screenshot() {
    screenshot_requested = 1;
}

const char* best_time_text() {
    return best_text;
}

void set_best_time_text(const char* text) {
    std::snprintf(best_text, sizeof best_text, "%s", text ? text : "");
}

bool animated_objects_on() {
    return persistent_state ? persistent_state->animated_objects != 0
                            : current_view_options.animated_objects != 0;
}

bool bikes_swapped() {
    // The state keeps whether the bikes are kept as they are.
    return persistent_state ? persistent_state->bikes_kept == 0
                            : current_view_options.swap_bikes != 0;
}

int bike_picture_set(int view_number, bool own_bike) {
    const bool first = (view_number == 1) == own_bike;
    return first != bikes_swapped() ? 0 : 1;
}

vec2 view_camera(const bike& own, const rider_state& v) {
    const view_layout& l = current_view_layout;
    const double slide = v.shown_direction_animation.slide;
    return vec2(own.chassis.pos.x - (slide * l.travel + l.side_margin),
                own.chassis.pos.y - l.half_height);
}

bool take_screenshot_request() {
    const bool requested = screenshot_requested != 0;
    screenshot_requested = 0;
    return requested;
}

int save_screenshot(picture* backbuffer) {
    backbuffer->flip_vertical();
    const int number = save_snapshot(backbuffer, current_graphics_set->palette_components);
    backbuffer->flip_vertical();
    return number;
}
