#pragma once
// Levels, runs ticked by hand, a virtual clock and a frame hook for the game
// tick tests.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "level/level.h"
#include "platform/keyboard.h"
#include "platform/timer.h"
#include "play/play_context.h"
#include "play/run.h"
#include "play/run_loop.h"
#include "replay/recorder.h"
#include "sim/bike.h"
#include "sim/event_queue.h"
#include "sim/object_rules.h"
#include "sim/run_start.h"
#include "sim/segment_grid.h"
#include "sim/track.h"
#include "sim/view_hooks.h"

namespace tick_test {

// The level's box (file coordinates, y down): a room 60 wide whose floor is
// the line y = floor (simulation y = -floor) and whose ceiling is y = ceiling.
struct room {
    double ceiling = -10.0;
    double floor = 2.0;
    double left = -30.0;
    double right = 30.0;
};

// A level with its segment grid: one room, the start at file position
// (0, 0.5) and the given further objects (file coordinates). Given a loaded
// level, the level and the grid go there, where the play loops find them.
class play_level {
  public:
    explicit play_level(std::vector<level_object> objects, room r = room{}) { build(objects, r); }
    play_level(loaded_level& loaded, std::vector<level_object> objects, room r = room{})
        : loaded_(&loaded) {
        build(objects, r);
        loaded.grid = std::move(grid_);
        loaded.owned_level = std::move(level_);
    }
    ~play_level() {
        if (loaded_) {
            loaded_->grid.reset();
            loaded_->owned_level.reset();
        }
    }
    ::level& level() { return *shown_; }
    segment_grid& grid() { return loaded_ ? *loaded_->grid : *grid_; }
    ::track played() { return ::track{*shown_, grid()}; }

  private:
    void build(const std::vector<level_object>& objects, room r) {
        level_ = std::make_unique<::level>();
        delete level_->polygons[0];
        const vec2 box[4] = {
            {r.left, r.ceiling}, {r.right, r.ceiling}, {r.right, r.floor}, {r.left, r.floor}};
        level_->polygons[0] = new polygon(box, 4, 0);
        for (level_object*& object : level_->objects) {
            delete object;
            object = nullptr;
        }
        int slot = 0;
        level_->objects[slot++] = new level_object(vec2(0.0, 0.5), OBJECT_START);
        for (const level_object& k : objects) {
            level_->objects[slot++] = new level_object(k.pos, k.type, k.gravity, k.anim);
        }
        shown_ = level_.get();
        grid_ = std::make_unique<segment_grid>(*level_);
        grid_->build_cells(0.4);
    }

    loaded_level* loaded_ = nullptr;
    std::unique_ptr<::level> level_;
    ::level* shown_ = nullptr;
    std::unique_ptr<segment_grid> grid_;
};

struct tick_outcome {
    int finish_time = 0;
    int finished = 0;
    int dead = 0;
};

// A run of the level prepared for ticking by hand, as run_level prepares
// one: both bikes at the start, objects in play coordinates, the food
// counted, the recorders begun. It owns the play context it runs in.
class hand_run {
  public:
    explicit hand_run(play_level& level, int single = 1, int flag_tag = 0)
        : run(play.bikes, level.played()) {
        physics_setup(play.bikes);
        run.rules.placement = prepare_play_image_positions(run.played);
        level.level().flip_objects();
        level.level().sort_objects_for_play();
        run.rules.mode.single = single;
        run.rules.mode.flag_tag = flag_tag;
        run.rules.mode.total_food = prepare_run(level.level(), &play.bikes.a).food;
        run.start_offset = prepare_run(level.level(), &play.bikes.b).start_offset;
        new_run_reset(play.bikes.a);
        new_run_reset(play.bikes.b);
        play.bikes.a.food_eaten = 0;
        play.bikes.b.food_eaten = 0;
        play.recorders.a.begin("test.lev");
        play.recorders.b.begin("test.lev");
    }

    bike& bike_a() { return play.bikes.a; }
    bike& bike_b() { return play.bikes.b; }
    recorder& recorder_a() { return play.recorders.a; }
    recorder& recorder_b() { return play.recorders.b; }

    // One tick of player A (or B) with the default keys and the record v.
    tick_outcome tick_a(rider_state& v, double s, double dt = 0.0055) {
        return tick_player(play.bikes.a, DEFAULT_CONTROLS_A, v, play.recorders.a, s, dt);
    }
    tick_outcome tick_b(rider_state& v, double s, double dt = 0.0055) {
        return tick_player(play.bikes.b, DEFAULT_CONTROLS_B, v, play.recorders.b, s, dt);
    }

    play_context play;
    ::run run;

  private:
    tick_outcome tick_player(bike& m, const player_controls& controls, rider_state& v, recorder& r,
                             double s, double dt) {
        tick_outcome out;
        tick(run, m, controls, v, r, s, dt, &out.finish_time, &out.finished, &out.dead);
        return out;
    }
};

// The index of the first object of a type in play order.
inline int object_index(const ::level& level, int type, int nth = 0) {
    for (int i = 0; i < MAX_OBJECTS && level.objects[i]; i++) {
        if (level.objects[i]->type == type && nth-- == 0) {
            return i;
        }
    }
    return -1;
}

// A clock that moves on by a fixed amount at every reading, so every frame of
// a play loop (and every wait) takes the same virtual time.
class virtual_clock {
  public:
    explicit virtual_clock(double seconds_per_reading) {
        now() = 0.0;
        step() = seconds_per_reading;
        set_timer_source(&virtual_clock::read);
    }
    ~virtual_clock() { set_timer_source(nullptr); }
    static double seconds() { return now(); }

  private:
    static double read() {
        const double t = now();
        now() += step();
        return t;
    }
    static double& now() {
        static double value = 0.0;
        return value;
    }
    static double& step() {
        static double value = 0.0;
        return value;
    }
};

// Seconds of clock per physics step of 0.0055: one step per frame.
inline double seconds_per_step() {
    return 0.0055 / (TIMER_TICKS_PER_SECOND * 10.0 * 0.0024);
}

// A view that calls a function at every drawn frame.
class frame_hook : public run_view {
  public:
    using callback = std::function<void(const frame_view&)>;
    explicit frame_hook(callback f) : function_(std::move(f)) {}
    void draw_frame(const frame_view& frame) override { function_(frame); }

  private:
    callback function_;
};

}  // namespace tick_test
