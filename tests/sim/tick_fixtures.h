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

// A level in Ptop with its segment grid in Pszak: one room, the start at
// file position (0, 0.5) and the given further objects (file coordinates).
class play_level {
  public:
    explicit play_level(std::vector<kerek> objects, room r = room{}) {
        level_ = std::make_unique<topol>();
        delete level_->polygons[0];
        const vekt2 box[4] = {
            {r.left, r.ceiling}, {r.right, r.ceiling}, {r.right, r.floor}, {r.left, r.floor}};
        level_->polygons[0] = new gyuru(box, 4, 0);
        for (kerek*& object : level_->kerektomb) {
            delete object;
            object = nullptr;
        }
        int slot = 0;
        level_->kerektomb[slot++] = new kerek(vekt2(0.0, 0.5), KEREK_START);
        for (const kerek& k : objects) {
            level_->kerektomb[slot++] = new kerek(k.pos, k.type, k.gravity, k.anim);
        }
        Ptop = level_.get();
        grid_ = std::make_unique<szakaszok>(*level_);
        grid_->rendez(0.4);
        Pszak = grid_.get();
        forget_play_image_positions();
    }
    ~play_level() {
        if (Ptop == level_.get()) {
            Ptop = nullptr;
        }
        Pszak = nullptr;
        forget_play_image_positions();
    }
    topol& level() { return *level_; }

  private:
    std::unique_ptr<topol> level_;
    std::unique_ptr<szakaszok> grid_;
};

// Prepares the loaded level for ticking by hand, as lejatszo does: both
// bikes at the start, objects in play coordinates, the food counted.
inline void prepare_for_ticks(int single = 1, int flag_tag = 0) {
    physics_setup();
    connect_impact_events();
    prepare_play_image_positions();
    Ptop->flip_objects();
    Ptop->killerekelore();
    Play_mode.single = single;
    Play_mode.flag_tag = flag_tag;
    Play_mode.total_food = setallaktiv(*Ptop, &motor_a);
    setallaktiv(*Ptop, &motor_b);
    new_run_reset(motor_a);
    new_run_reset(motor_b);
    motor_a.food_eaten = 0;
    motor_b.food_eaten = 0;
    event_clear();
    create_recorders();
    Prec_a->begin("test.lev");
    Prec_b->begin("test.lev");
}

// The index of the first object of a type in play order.
inline int object_index(int type, int nth = 0) {
    for (int i = 0; i < MAXKEREK && Ptop->kerektomb[i]; i++) {
        if (Ptop->kerektomb[i]->type == type && nth-- == 0) {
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
        Play_view.draw_frame = &frame_hook::draw;
    }
    ~frame_hook() {
        Play_view.draw_frame = nullptr;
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
