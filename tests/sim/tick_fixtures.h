#pragma once
// Levels, a virtual clock and a frame hook for the game tick tests.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "level/level.h"
#include "platform/keyboard.h"
#include "platform/timer.h"
#include "play/run_loop.h"
#include "replay/recorder.h"
#include "sim/bike.h"
#include "sim/event_queue.h"
#include "sim/object_rules.h"
#include "sim/run_start.h"
#include "sim/segment_grid.h"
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

// A level in current_level with its segment grid in current_segment_grid: one room, the start at
// file position (0, 0.5) and the given further objects (file coordinates).
class play_level {
  public:
    explicit play_level(std::vector<level_object> objects, room r = room{}) {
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
        current_level = level_.get();
        grid_ = std::make_unique<segment_grid>(*level_);
        grid_->build_cells(0.4);
        current_segment_grid = grid_.get();
        forget_play_image_positions();
    }
    ~play_level() {
        if (current_level == level_.get()) {
            current_level = nullptr;
        }
        current_segment_grid = nullptr;
        forget_play_image_positions();
    }
    ::level& level() { return *level_; }

  private:
    std::unique_ptr<::level> level_;
    std::unique_ptr<segment_grid> grid_;
};

// Prepares the loaded level for ticking by hand, as run_level does: both
// bikes at the start, objects in play coordinates, the food counted.
inline void prepare_for_ticks(int single = 1, int flag_tag = 0) {
    physics_setup();
    connect_impact_events();
    prepare_play_image_positions();
    current_level->flip_objects();
    current_level->sort_objects_for_play();
    current_play_mode.single = single;
    current_play_mode.flag_tag = flag_tag;
    current_play_mode.total_food = prepare_run(*current_level, &bike_a);
    prepare_run(*current_level, &bike_b);
    new_run_reset(bike_a);
    new_run_reset(bike_b);
    bike_a.food_eaten = 0;
    bike_b.food_eaten = 0;
    event_clear();
    create_recorders();
    recorder_a->begin("test.lev");
    recorder_b->begin("test.lev");
}

// The index of the first object of a type in play order.
inline int object_index(int type, int nth = 0) {
    for (int i = 0; i < MAX_OBJECTS && current_level->objects[i]; i++) {
        if (current_level->objects[i]->type == type && nth-- == 0) {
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

// Calls a function at every drawn frame while it lives.
class frame_hook {
  public:
    using callback = std::function<void(const frame_view&)>;
    explicit frame_hook(callback f) {
        function() = std::move(f);
        view_hooks.draw_frame = &frame_hook::draw;
    }
    ~frame_hook() {
        view_hooks.draw_frame = nullptr;
        function() = nullptr;
    }

  private:
    static void draw(const frame_view& frame) { function()(frame); }
    static callback& function() {
        static callback f;
        return f;
    }
};

}  // namespace tick_test
