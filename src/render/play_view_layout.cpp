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
view_layout View_layout;
int relayout_frames = 10;
view_options View_options;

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

void beallitmereteket(int two_views) {
    view_layout& l = View_layout;
    l.W = truncated(screen_scale * 1.001 * 640);
    l.H = truncated(screen_scale * 1.001 * 480);
    l.Cx1 = (640 - l.W) / 2;
    l.Cy1 = (480 - l.H) / 2;
    l.Cx2 = l.Cx1 + l.W - 1;
    l.Cy2 = l.Cy1 + l.H - 1;
    l.Cy1b = 100;
    l.Cy2b = 200;
    if (two_views) {
        l.H = SPLIT_VIEW_HEIGHT;
        l.Cy1 = 246;
        l.Cy2 = 479;
        l.Cy1b = 0;
        l.Cy2b = 233;
    }
    if (l.Cx2 > 639) {
        hiba("beallitmereteket Cx2 >= 640!");
    }
    if (l.Cy2 > 479) {
        hiba("beallitmereteket Cy2 >= 480!");
    }
    l.side_margin = 0.15 * 640 / pixels_per_unit;
    l.travel = l.W / pixels_per_unit - 2 * l.side_margin;
    l.half_height = l.H / pixels_per_unit * 0.5;
    l.clip_x1 = 2.0;
    l.clip_x2 = l.W - 3;
    l.clip_y1 = 2.0;
    l.clip_y2 = l.H - 3;
    const double root = std::sqrt(l.H / 480.0);
    l.nav_width = truncated(root * 140);
    l.nav_height = truncated(root * 70);
    l.nav_margin = truncated((screen_scale - 0.6) * 40 / 0.4);
    l.nav_free_width = l.W - 2 * l.nav_margin - l.nav_width;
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
    return Pstate ? Pstate->animated_objects != 0 : View_options.animated_objects != 0;
}

bool bikes_swapped() {
    // The state keeps whether the bikes are kept as they are.
    return Pstate ? Pstate->bikes_kept == 0 : View_options.swap_bikes != 0;
}

int bike_picture_set(int view_number, bool own_bike) {
    const bool first = (view_number == 1) == own_bike;
    return first != bikes_swapped() ? 0 : 1;
}

vekt2 view_camera(const motor& own, const valt& v) {
    const view_layout& l = View_layout;
    const double slide = v.shown_direction_animation.slide;
    return vekt2(own.chassis.pos.x - (slide * l.travel + l.side_margin),
                 own.chassis.pos.y - l.half_height);
}

bool take_screenshot_request() {
    const bool requested = screenshot_requested != 0;
    screenshot_requested = 0;
    return requested;
}

int save_screenshot(pic8* backbuffer) {
    backbuffer->flipvertical();
    const int number = save_snapshot(backbuffer, Plgr->paltomb);
    backbuffer->flipvertical();
    return number;
}
