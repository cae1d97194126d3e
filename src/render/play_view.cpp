#include "render/play_view.h"

#include <cstdio>

#include "base/fatal.h"
#include "base/units.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "level/level.h"
#include "lgr/graphics_set.h"
#include "platform/palette.h"
#include "platform/screen.h"
#include "render/bike_draw.h"
#include "render/level_image.h"
#include "render/level_images.h"
#include "render/navigator.h"
#include "render/time_display.h"
#include "sim/bike.h"
#include "sim/flag_tag.h"
#include "sim/object_rules.h"
#include "sim/rider_state.h"
#include "sim/view_hooks.h"
#include "state/best_times.h"
#include "state/state.h"

namespace {

// The other bike is drawn when its chassis is this near the view's centre.
constexpr double OTHER_BIKE_PIXELS = 540.0;

pic8* viewwindow = nullptr;
best_time_text_source text_source = nullptr;

void tile_background(pic8* back) {
    pic8* tile = Plgr->frame;
    if (!tile || tile->getxsize() <= 0 || tile->getysize() <= 0) {
        return;
    }
    for (int y = 0; y < back->getysize(); y += tile->getysize()) {
        for (int x = 0; x < back->getxsize(); x += tile->getxsize()) {
            blt8(back, tile, x, y);
        }
    }
}

pic8* window_onto(pic8* back, int y1, int y2) {
    if (!viewwindow) {
        viewwindow = new pic8(10, SCREEN_YSIZE);
    }
    const view_layout& l = View_layout;
    viewwindow->keszitbelsot(l.Cx1, y1, l.Cx2, y2, back);
    return viewwindow;
}

// The Flag Tag time of the view's player, or -1 outside Flag Tag play.
double middle_time(int view_number) {
    if (Play_mode.single || !Play_mode.flag_tag) {
        return -1.0;
    }
    return view_number == 1 ? Flag_tag.time_a : Flag_tag.time_b;
}

// Whether the bike of player A (or B) carries the flag in this frame.
bool shows_flag(bool player_a, double t) {
    if (Play_mode.single || !Play_mode.flag_tag) {
        return false;
    }
    const bool holds = player_a ? Flag_tag.holder != 0 : Flag_tag.holder == 0;
    return flag_shown(holds, Flag_tag.touching != 0, t);
}

bool other_bike_near(const motor& other, vekt2 camera) {
    const vekt2 centre = camera + vekt2(320.0, 240.0) * (1.0 / pixels_per_unit);
    return length(other.chassis.pos - centre) < OTHER_BIKE_PIXELS / pixels_per_unit;
}

}  // namespace

void draw_view(int view_number, pic8* window, double t, const motor& own, const valt& v,
               int navigator_on, int time_on, const motor* other, const valt* w) {
    const view_layout& l = View_layout;
    const vekt2 camera = view_camera(own, v);
    Pecsetalso->kitesz(view_number, window, camera, 0, 0, l.W - 1, l.H - 1);
    draw_view_objects(window, t, camera);
    // View 1 belongs to player A, view 0 to player B.
    const bool own_is_a = view_number == 1;
    if (other && w && other_bike_near(*other, camera)) {
        draw_bike(window, camera, t, *other, *w, Plgr->bikes[bike_picture_set(view_number, false)],
                  Plgr->flag, shows_flag(!own_is_a, t));
    }
    draw_bike(window, camera, t, own, v, Plgr->bikes[bike_picture_set(view_number, true)],
              Plgr->flag, shows_flag(own_is_a, t));
    Pecsetfelso->kitesz(view_number, window, camera, 0, 0, l.W - 1, l.H - 1);
    if (navigator_on) {
        navigator(view_number, window, v.shown_direction_animation.slide, own.chassis.pos, other);
    }
    if (time_on) {
        time_display(best_time_text(), middle_time(view_number), t, window, l.W, l.H);
    }
}

void draw_play_frame(const frame_view& frame) {
    const valt& a = *frame.player_a;
    const valt& b = *frame.player_b;
    const view_toggles& toggles = *frame.toggles;
    const bool two_players = !frame.single;
    const bool both = two_players && a.shown && b.shown;
    const bool only_b = two_players && !a.shown && b.shown;
    if (two_players && !a.shown && !b.shown) {
        hiba("g45jnuhbvfr");
    }
    if (frame.first_frame && Plgr->pal) {
        Plgr->pal->set();
    }
    pic8* back = lbb_p();
    if (relayout_frames > 0) {
        relayout_frames--;
        beallitmereteket(both ? 1 : 0);
        tile_background(back);
    }
    const view_layout& l = View_layout;
    const double t = frame.time;
    const motor* other_of_a = two_players ? &motor_b : nullptr;
    const motor* other_of_b = two_players ? &motor_a : nullptr;
    const valt* record_of_a = two_players ? &a : nullptr;
    const valt* record_of_b = two_players ? &b : nullptr;
    if (both) {
        draw_view(1, window_onto(back, l.Cy1, l.Cy2), t, motor_a, a, toggles.navigator_a,
                  toggles.time_a, other_of_a, record_of_b);
        draw_view(0, window_onto(back, l.Cy1b, l.Cy2b), t, motor_b, b, toggles.navigator_b,
                  toggles.time_b, other_of_b, record_of_a);
    } else if (only_b) {
        draw_view(0, window_onto(back, l.Cy1, l.Cy2), t, motor_b, b, toggles.navigator_b,
                  toggles.time_b, other_of_b, record_of_a);
    } else {
        draw_view(1, window_onto(back, l.Cy1, l.Cy2), t, motor_a, a, toggles.navigator_a,
                  toggles.time_a, other_of_a, record_of_b);
    }
    if (take_screenshot_request()) {
        save_screenshot(back);
    }
    ulbb_p();
}

void prepare_best_time_text(const char* level_name) {
    char text[IDO_TEXT_SIZE] = {};
    if (text_source) {
        text_source(level_name, Play_mode.single, text);
    } else if (Pstate || !internal_level_number(level_name)) {
        // Internal levels keep their tables in the state.
        besttime_text(level_name, Play_mode.single, text);
    }
    set_best_time_text(text);
}

void set_best_time_text_source(best_time_text_source source) {
    text_source = source;
}

void install_play_view() {
    Play_view.prepare_best_time_text = prepare_best_time_text;
    Play_view.request_redraw = request_view_redraw;
    Play_view.draw_frame = draw_play_frame;
    Play_view.screen_key_pressed = [](screen_key key) {
        switch (key) {
            case screen_key::bigger:
                screen_size_up();
                break;
            case screen_key::smaller:
                screen_size_down();
                break;
            case screen_key::screenshot:
                request_screenshot();
                break;
        }
    };
}
