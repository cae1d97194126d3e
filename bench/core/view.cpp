// One frame of the play view on the internal level with the most pictures:
// one player full screen with high detail, two views, one player with low
// detail; and presenting a frame on the headless backend.
//
// A frame is what the play loop draws (draw_play_frame): the views, the
// objects, the bikes, the front layer, navigator and time, and the copy of
// the back buffer into the video memory. The bikes ride through the level,
// so the camera moves as in play.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "common/figures.h"
#include "common/game.h"
#include "core/rolling.h"
#include "image/screen_pictures.h"
#include "level/level.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/screen.h"
#include "play/level_loading.h"
#include "play/run_loop.h"
#include "render/play_view.h"
#include "sim/bike.h"
#include "sim/object_rules.h"
#include "sim/rider_state.h"
#include "sim/segment_grid.h"
#include "sim/track.h"
#include "sim/view_hooks.h"

namespace {

constexpr int RIDE_FRAMES = 600;
constexpr int STEPS_PER_FRAME = 2;     // about 60 frames a second of play
constexpr double FRAME_TIME = 0.0073;  // simulation time of one frame at 60 Hz
constexpr int LONGEST_CYCLE = 4000;

struct ride {
    int level = 0;
    int high_detail = 1;
    std::vector<bike> frames;
};

void make_screen() {
    static bool made = false;
    if (!made) {
        made = true;
        set_graphics_mode(4);
        create_back_buffer();
    }
}

// The level loaded for play with the given detail and prepared as a run
// starts with the view, and the bikes' ride through it.
const ride& ride_on(int high_detail, play_view_state& view) {
    static ride rides[2];
    ride& r = rides[high_detail];
    enter_game();
    make_screen();
    const int level = internal_level_with_most_pictures();
    load_internal_level(level, high_detail);
    prepare_play_image_positions(track{*bench_level().current(), *bench_level().grid});
    bench_level().current()->flip_objects();
    bench_level().current()->sort_objects_for_play();
    bench_level().current()->unflip_objects();
    if (r.frames.empty()) {
        r.level = level;
        r.high_detail = high_detail;
        r.frames = rolling_frames(
            *bench_level().grid,
            roll_on_level(*bench_level().current(), *bench_level().grid, LONGEST_CYCLE),
            RIDE_FRAMES, STEPS_PER_FRAME);
    }
    bench_level().current()->flip_objects();
    for (level_object* object : bench_level().current()->objects) {
        if (object) {
            object->active = 1;
        }
    }
    view.screen_scale = 1.0;
    view.relayout_frames = 1;
    set_best_time_text(view, "01:23:45");
    return r;
}

void play_frames(benchmark::State& state, int views, int high_detail) {
    play_view_state view;
    const ride& r = ride_on(high_detail, view);
    riders bikes;
    rider_state rider_a;
    rider_state rider_b;
    // Not turning, as in play between turns (a cleared state is mid-turn).
    rider_a.direction_animation.turn_progress = 1.0;
    rider_b.direction_animation.turn_progress = 1.0;
    const view_toggles toggles;
    frame_view frame;
    frame.bike_a = &bikes.a;
    frame.bike_b = &bikes.b;
    frame.player_a = &rider_a;
    frame.player_b = &rider_b;
    frame.single = views == 1 ? 1 : 0;
    frame.toggles = &toggles;
    level_images& images = bench_level().images;
    const int n = static_cast<int>(r.frames.size());
    int i = 0;
    for (auto _ : state) {
        bikes.a = r.frames[i % n];
        bikes.b = r.frames[(i + n / 2) % n];
        frame.time = i * FRAME_TIME;
        draw_play_frame(view, images, frame);
        i++;
    }
    bench_level().current()->unflip_objects();
    state.SetLabel("level " + std::to_string(r.level) + " (" + std::to_string(picture_count()) +
                   " pictures), " + (views == 1 ? "one view" : "two views") +
                   (high_detail ? ", high detail" : ", low detail"));
}

void play_frame_high(benchmark::State& state) {
    play_frames(state, 1, 1);
}
void play_frame_two_views(benchmark::State& state) {
    play_frames(state, 2, 1);
}
void play_frame_low(benchmark::State& state) {
    play_frames(state, 1, 0);
}

// The headless backend's present: the frame kept in memory, the virtual
// clock moved on.
void present_headless(benchmark::State& state) {
    enter_game();
    make_screen();
    // A script whose only event lies far ahead, so that the run never ends.
    script far_ahead;
    script_event e;
    e.time = 1e12;
    e.action = script_action::mouse_move;
    far_ahead.events.push_back(e);
    auto headless = std::make_unique<headless_backend>(far_ahead);
    backend* before = set_backend(headless.get());
    std::vector<unsigned char> frame(SCREEN_XSIZE * SCREEN_YSIZE);
    std::vector<unsigned char> palette(768);
    int n = 0;
    for (auto _ : state) {
        frame[(n * 4099) % frame.size()] = static_cast<unsigned char>(n);
        headless->present(frame.data(), palette.data());
        n++;
    }
    set_backend(before);
}

}  // namespace

void add_view_figures() {
    figure f;
    f.unit = figure_unit::microseconds;
    f.against_floor = true;
    f.target_is_ratio = true;
    f.target_max = 4.0;
    add_figure("play_frame_high", f, play_frame_high);
    f.target_max = 6.0;
    add_figure("play_frame_two_views", f, play_frame_two_views);
    f.target_max = 4.0;
    add_figure("play_frame_low", f, play_frame_low);
    figure p;
    p.unit = figure_unit::microseconds;
    p.against_floor = true;
    add_figure("present_headless", p, present_headless);
}
