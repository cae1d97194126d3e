/*
 * Draws a whole play frame: draw_play_frame locks the screen picture, redoes the layout when
 * asked, decides which players' views appear, and has draw_view paint each one from the far layers
 * to the near ones. The layout, the options and a single window picture are kept in the view state
 * and shared by the views, so the views are drawn strictly one after the other. The status line
 * and the screenshot follow once the views are done, before the frame is unlocked. The play_view
 * methods at the end pass their calls on to these functions and to the view state.
 */
#include "render/play_view.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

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
#include "render/status_line.h"
#include "render/time_display.h"
#include "sim/bike.h"
#include "sim/flag_tag.h"
#include "sim/rider_state.h"
#include "state/best_times.h"

namespace {

// The other bike is drawn when its chassis is this near the view's centre.
constexpr double OTHER_BIKE_PIXELS = 540.0;

// A missing or empty tile leaves the picture untouched; a tile size of 0 would also keep these
// loops from ever advancing.
void tile_background(const graphics_set& set, picture* back) {
    picture* tile = set.frame;
    if (!tile || tile->get_xsize() <= 0 || tile->get_ysize() <= 0) {
        return;
    }
    for (int y = 0; y < back->get_ysize(); y += tile->get_ysize()) {
        for (int x = 0; x < back->get_xsize(); x += tile->get_xsize()) {
            blit(back, tile, x, y);
        }
    }
}

// The window is made on first use and then turned onto the given rows of back. The view state
// keeps ownership, and the next call turns the same picture elsewhere, so drawing into one view
// must be over before asking for another.
picture* window_onto(play_view_state& view, picture* back, int y1, int y2) {
    if (!view.window) {
        view.window = std::make_unique<picture>(10, SCREEN_YSIZE);
    }
    const view_layout& l = view.layout;
    view.window->make_window_onto(l.screen_x1, y1, l.screen_x2, y2, back);
    return view.window.get();
}

// The Flag Tag time of the view's player, or -1 outside Flag Tag play.
double middle_time(int view_number, const flag_tag_state* flag_tag) {
    if (!flag_tag) {
        return -1.0;
    }
    return view_number == 1 ? flag_tag->time_a : flag_tag->time_b;
}

// Whether the bike of player A (or B) carries the flag in this frame.
bool shows_flag(bool player_a, double t, const flag_tag_state* flag_tag) {
    if (!flag_tag) {
        return false;
    }
    // A nonzero holder means player A has the flag, zero means player B, so exactly one of the two
    // holds it. flag_shown then decides from the touching state and the time whether it is drawn.
    const bool holds = player_a ? flag_tag->holder != 0 : flag_tag->holder == 0;
    return flag_shown(holds, flag_tag->touching != 0, t);
}

// The camera is the corner of the view, so half of 640x480, converted to level units, leads to its
// centre. The corners of such a view lie 400 pixels from the centre; the limit of 540 leaves 140
// more for a bike whose chassis is outside but whose other parts reach in.
bool other_bike_near(const bike& other, vec2 camera) {
    const vec2 centre = camera + vec2(320.0, 240.0) * (1.0 / pixels_per_unit);
    return length(other.chassis.pos - centre) < OTHER_BIKE_PIXELS / pixels_per_unit;
}

// The ghost: the bike drawn as usual, then every other pixel (a
// checkerboard) put back as it was, so the level shows through it.
void draw_ghost(picture* window, vec2 camera, double t, const bike& ghost, const rider_state& rider,
                const bike_pictures& pictures) {
    const int width = window->get_xsize();
    const int height = window->get_ysize();
    std::vector<unsigned char> before(static_cast<std::size_t>(width) * height);
    // The window is saved row by row, since its rows are reached through row_pointer while the
    // copy is one packed block of width * height bytes.
    for (int y = 0; y < height; ++y) {
        std::memcpy(&before[static_cast<std::size_t>(y) * width], window->row_pointer(y), width);
    }
    // The ghost is drawn without a flag.
    draw_bike(window, camera, t, ghost, rider, pictures, nullptr, false);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = window->row_pointer(y);
        const unsigned char* old = &before[static_cast<std::size_t>(y) * width];
        // Even rows get columns 0, 2, 4 and so on back, odd rows 1, 3, 5, so the ghost stays only
        // where x + y is odd.
        for (int x = (y & 1); x < width; x += 2) {
            row[x] = old[x];
        }
    }
}

}  // namespace

// Both are defined here, where picture is a complete type, because destroying the window the state
// owns needs it.
play_view_state::play_view_state() = default;
play_view_state::~play_view_state() = default;

// Every layer uses the same camera, so they line up. The other bike is drawn only if its rider
// record is given too and it is near, but the navigator gets it in any case and can mark a bike
// that is far out of view.
void draw_view(const play_view_state& view, level_images& images, int view_number, picture* window,
               double t, const bike& own, const rider_state& v, int navigator_on, int time_on,
               const bike* other, const rider_state* w, const flag_tag_state* flag_tag,
               const bike* ghost, const rider_state* ghost_rider) {
    const view_layout& l = view.layout;
    const vec2 camera = view_camera(l, own, v);
    const bool flag_tag_play = flag_tag != nullptr;
    const graphics_set& set = *images.graphics;
    images.back->draw_window(view_number, window, camera, 0, 0, l.width - 1, l.height - 1);
    draw_view_objects(view.options, images, window, t, camera, flag_tag_play);
    // View 1 belongs to player A, view 0 to player B.
    const bool own_is_a = view_number == 1;
    if (other && w && other_bike_near(*other, camera)) {
        draw_bike(window, camera, t, *other, *w,
                  set.bikes[bike_picture_set(view.options, view_number, false)], set.flag,
                  shows_flag(!own_is_a, t, flag_tag));
    }
    // The ghost comes before the own bike, which therefore covers it where they overlap, and it
    // wears the same picture set as the own bike.
    if (ghost && ghost_rider) {
        draw_ghost(window, camera, t, *ghost, *ghost_rider,
                   set.bikes[bike_picture_set(view.options, view_number, true)]);
    }
    draw_bike(window, camera, t, own, v,
              set.bikes[bike_picture_set(view.options, view_number, true)], set.flag,
              shows_flag(own_is_a, t, flag_tag));
    // The front image must follow the bikes, as its pixels hide them; the navigator and the times
    // come after it so that no level picture covers them.
    images.front->draw_window(view_number, window, camera, 0, 0, l.width - 1, l.height - 1);
    if (navigator_on) {
        navigator(view, images, view_number, window, v.shown_direction_animation.slide,
                  own.chassis.pos, other, flag_tag_play);
    }
    if (time_on) {
        time_display(&set, view.best_time, middle_time(view_number, flag_tag), t, window, l.width,
                     l.height);
    }
}

void draw_play_frame(play_view_state& view, level_images& images, const frame_view& frame) {
    const rider_state& a = *frame.player_a;
    const rider_state& b = *frame.player_b;
    const view_toggles& toggles = *frame.toggles;
    const bool two_players = !frame.single;
    // Single play ignores the shown flags and takes the last branch below, as does two-player play
    // with only A shown.
    const bool both = two_players && a.shown && b.shown;
    const bool only_b = two_players && !a.shown && b.shown;
    if (two_players && !a.shown && !b.shown) {
        internal_error("g45jnuhbvfr");
    }
    // The options are fetched before any drawing, so one frame uses the same options throughout.
    if (view.options_source) {
        view.options = view.options_source();
    }
    const graphics_set& set = *images.graphics;
    if (frame.first_frame && set.pal) {
        set.pal->set();
    }
    picture* back = lock_frame();
    // A count of 2 redoes the layout and background in this frame and the next. The tiles go over
    // the whole picture, so this must come before the views are drawn. In other frames nothing
    // here repaints the area around the views.
    if (view.relayout_frames > 0) {
        view.relayout_frames--;
        compute_view_layout(view, both ? 1 : 0);
        tile_background(set, back);
    }
    const view_layout& l = view.layout;
    const double t = frame.time;
    const bike& bike_a = *frame.bike_a;
    const bike& bike_b = *frame.bike_b;
    const flag_tag_state* flag_tag = frame.flag_tag;
    // In single play these stay null, which leaves out the second bike and its navigator ring.
    const bike* other_of_a = two_players ? &bike_b : nullptr;
    const bike* other_of_b = two_players ? &bike_a : nullptr;
    const rider_state* record_of_a = two_players ? &a : nullptr;
    const rider_state* record_of_b = two_players ? &b : nullptr;
    // One window picture serves both views, turned onto each in turn.
    if (both) {
        // This view is finished before the next call turns the shared window onto the lower rows.
        draw_view(view, images, 1, window_onto(view, back, l.screen_y1, l.screen_y2), t, bike_a, a,
                  toggles.navigator_a, toggles.time_a, other_of_a, record_of_b, flag_tag);
        draw_view(view, images, 0, window_onto(view, back, l.lower_screen_y1, l.lower_screen_y2), t,
                  bike_b, b, toggles.navigator_b, toggles.time_b, other_of_b, record_of_a,
                  flag_tag);
    } else if (only_b) {
        // Player B alone takes the place of the upper view but keeps view number 0, so the colours
        // and the Flag Tag time are still B's.
        draw_view(view, images, 0, window_onto(view, back, l.screen_y1, l.screen_y2), t, bike_b, b,
                  toggles.navigator_b, toggles.time_b, other_of_b, record_of_a, flag_tag);
    } else {
        // A ghost needs single play and both its bike and its rider record.
        const bool ghost = !two_players && frame.ghost && frame.ghost_rider;
        draw_view(view, images, 1, window_onto(view, back, l.screen_y1, l.screen_y2), t, bike_a, a,
                  toggles.navigator_a, toggles.time_a, other_of_a, record_of_b, flag_tag,
                  ghost ? frame.ghost : nullptr, ghost ? frame.ghost_rider : nullptr);
    }
    if (frame.status_line) {
        draw_status_line(back, view.status_font, set.palette_components, frame.status_line);
    }
    // Saved after the status line and before unlocking, so the screenshot holds the complete
    // frame.
    if (take_screenshot_request(view)) {
        save_screenshot(back, set);
    }
    unlock_frame();
}

// A best_time_source, when set, supplies the text for every level. Without one only levels that
// are not internal get a text; for an internal level the buffer stays empty and is still stored,
// replacing the text of the level before.
void prepare_best_time_text(play_view_state& view, const level* shown, const char* level_name,
                            int single) {
    char text[TIME_TEXT_SIZE] = {};
    if (view.best_time_source) {
        view.best_time_source(shown, level_name, single, text);
    } else if (!internal_level_number(level_name)) {
        // Internal levels keep their tables in the state, which the game's
        // source reads.
        own_level_best_time_text(shown, level_name, single, text);
    }
    set_best_time_text(view, text);
}

// The leading :: is needed: inside the class the plain name would find this member instead of the
// free function.
void play_view::prepare_best_time_text(const char* level_name, int single) {
    ::prepare_best_time_text(view_, images_.shown_level, level_name, single);
}

void play_view::request_redraw() {
    request_view_redraw(view_);
}

void play_view::draw_frame(const frame_view& frame) {
    draw_play_frame(view_, images_, frame);
}

// The screenshot key only leaves a request; draw_play_frame does the saving at the end of a frame,
// when the picture is complete.
void play_view::screen_key_pressed(screen_key key) {
    switch (key) {
        case screen_key::bigger:
            screen_size_up(view_);
            break;
        case screen_key::smaller:
            screen_size_down(view_);
            break;
        case screen_key::screenshot:
            request_screenshot(view_);
            break;
    }
}
