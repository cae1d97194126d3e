// Two simulations, each on its own level and segment grid, stepped on two
// threads at once: each must come out exactly as it does alone.

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "level/level.h"
#include "sim/bike.h"
#include "sim/contact.h"
#include "sim/object_rules.h"
#include "sim/run_start.h"
#include "sim/segment_grid.h"
#include "sim/track.h"

namespace {

constexpr double STEP = 0.0055;
constexpr int STEPS = 3000;
constexpr int ROUNDS = 40;

// A room (file coordinates, y down) with its floor at y = floor, the start
// at (0, 0.5) and a food on either side of it, near the floor.
struct room_level {
    room_level(double floor, double food_distance) : lev(std::make_unique<level>()) {
        delete lev->polygons[0];
        const vec2 box[4] = {{-40, -10}, {40, -10}, {40, floor}, {-40, floor}};
        lev->polygons[0] = new polygon(box, 4, 0);
        for (level_object*& object : lev->objects) {
            delete object;
            object = nullptr;
        }
        lev->objects[0] = new level_object(vec2(0.0, 0.5), OBJECT_START);
        lev->objects[1] = new level_object(vec2(food_distance, floor - 0.6), OBJECT_FOOD);
        lev->objects[2] = new level_object(vec2(-food_distance, floor - 0.6), OBJECT_FOOD);
        grid = std::make_unique<segment_grid>(*lev);
        grid->build_cells(0.4);
    }
    ::track played() { return ::track{*lev, *grid}; }

    std::unique_ptr<level> lev;
    std::unique_ptr<segment_grid> grid;
};

struct logged_event {
    int type;
    int object;
    bool operator==(const logged_event&) const = default;
};

// What a simulation ends with.
struct outcome {
    std::vector<vec2> path;  // the chassis after every step
    std::vector<logged_event> events;
    int food_eaten = 0;
    bool head_touched = false;
};

// A run made ready on the calling thread (the start draws random
// animation phases, which are shared program state).
struct prepared_run {
    explicit prepared_run(room_level& where) : played(where.played()) {
        physics_setup(bikes);
        rules.placement = prepare_play_image_positions(played);
        played.level.flip_objects();
        played.level.sort_objects_for_play();
        rules.mode.total_food = prepare_run(played.level, &bikes.a).food;
        new_run_reset(bikes.a);
    }

    // Throttle while the front wheel is down (so the bike rolls on instead
    // of rearing up), a turn halfway; every step's events handled as the
    // game handles them.
    outcome ride() {
        outcome out;
        bike& m = bikes.a;
        double t = 0.0;
        for (int i = 0; i < STEPS && !out.head_touched; i++, t += STEP) {
            if (i == STEPS / 2) {
                m.direction = 1 - m.direction;
            }
            const bool throttle =
                contact_points(played.grid, m.wheel_front.pos, m.wheel_front.radius).n > 0;
            step_bike(played.grid, m, t, STEP, throttle, false, false, false, &rules.events);
            out.head_touched = head_and_objects(rules, played, m);
            game_event e;
            while (rules.events.pop(&e)) {
                out.events.push_back({e.type, e.object});
                if (e.object >= 0) {
                    handle_object_touch(rules, played.level, bikes, e.object, m.food_eaten, m);
                }
            }
            out.path.push_back(m.chassis.pos);
        }
        out.food_eaten = m.food_eaten;
        return out;
    }

    ::track played;
    riders bikes;
    run_rules rules;
};

outcome ride_alone(double floor, double food_distance) {
    room_level where(floor, food_distance);
    prepared_run run(where);
    return run.ride();
}

void expect_same(const outcome& a, const outcome& b) {
    ASSERT_EQ(a.path.size(), b.path.size());
    for (size_t i = 0; i < a.path.size(); i++) {
        ASSERT_EQ(a.path[i].x, b.path[i].x) << "step " << i;
        ASSERT_EQ(a.path[i].y, b.path[i].y) << "step " << i;
    }
    EXPECT_TRUE(a.events == b.events);
    EXPECT_EQ(a.food_eaten, b.food_eaten);
    EXPECT_EQ(a.head_touched, b.head_touched);
}

TEST(ParallelRuns, TwoLevelsOnTwoThreadsRideAsEachAlone) {
    const struct {
        double floor_a, food_a, floor_b, food_b;
    } cases[] = {
        {2.0, 3.0, 2.0, 3.0},  // two copies of one level
        {2.0, 3.0, 6.0, 5.0},  // two different levels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.floor_a << " " << c.floor_b);
        const outcome alone_a = ride_alone(c.floor_a, c.food_a);
        const outcome alone_b = ride_alone(c.floor_b, c.food_b);
        // The rides reach the ground and the food, or comparing them shows little.
        ASSERT_GT(alone_a.food_eaten, 0);
        ASSERT_GT(alone_b.food_eaten, 0);

        // A shared cursor would make the rides differ only now and then.
        for (int round = 0; round < ROUNDS; round++) {
            SCOPED_TRACE(round);
            room_level level_a(c.floor_a, c.food_a);
            room_level level_b(c.floor_b, c.food_b);
            prepared_run run_a(level_a);
            prepared_run run_b(level_b);
            outcome together_a, together_b;
            std::thread thread_a([&] { together_a = run_a.ride(); });
            std::thread thread_b([&] { together_b = run_b.ride(); });
            thread_a.join();
            thread_b.join();
            expect_same(together_a, alone_a);
            expect_same(together_b, alone_b);
        }
    }
}

TEST(ParallelRuns, DifferentLevelsGiveDifferentRides) {
    // The case above compares something only if the levels matter.
    const outcome low = ride_alone(2.0, 3.0);
    const outcome high = ride_alone(6.0, 5.0);
    ASSERT_FALSE(low.path.empty());
    ASSERT_FALSE(high.path.empty());
    EXPECT_NE(low.path.back().y, high.path.back().y);
}

}  // namespace
