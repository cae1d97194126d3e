/*
 * Decides who holds the flag from the distance between wheels and credits the elapsed time to the
 * holder. The two distances keep a pass from flickering: at 0.7 the flag passes, and it cannot
 * pass again until the closest pair has been 1.2 apart.
 */
#include "sim/flag_tag.h"

#include "sim/bike.h"

namespace {

constexpr double PASS_DISTANCE_SQUARED = 0.64;      // 0.8 apart
constexpr double SEPARATE_DISTANCE_SQUARED = 1.44;  // 1.2 apart

// The smallest squared distance over the four wheel pairs.
double closest_wheels_squared(const bike& a, const bike& b) {
    const vec2* wa[2] = {&a.wheel_front.pos, &a.wheel_rear.pos};
    const vec2* wb[2] = {&b.wheel_front.pos, &b.wheel_rear.pos};
    double closest = length_squared(*wa[0] - *wb[0]);
    for (int i = 0; i < 2; i++) {
        for (int j = 0; j < 2; j++) {
            const double d = length_squared(*wa[i] - *wb[j]);
            if (d < closest) {
                closest = d;
            }
        }
    }
    return closest;
}

}  // namespace

void flag_tag_start(flag_tag_state& flag, int& next_starting_holder) {
    flag.holder = next_starting_holder;
    // Flipping by subtraction relies on the value being 0 or 1.
    next_starting_holder = 1 - next_starting_holder;
    // Starting as touching means bikes placed close together must first separate before a pass can
    // happen.
    flag.touching = 1;
    flag.time_a = 0.0;
    flag.time_b = 0.0;
    flag.last_accounting_time = 0.0;
}

void flag_tag_replay_update(flag_tag_state& flag, double s) {
    if (flag.holder) {
        flag.time_a += s - flag.last_accounting_time;
    } else {
        flag.time_b += s - flag.last_accounting_time;
    }
    flag.last_accounting_time = s;
}

void flag_tag_update(flag_tag_state& flag, const bike& a, const bike& b, double s) {
    const double closest = closest_wheels_squared(a, b);
    if (flag.touching) {
        if (closest >= SEPARATE_DISTANCE_SQUARED) {
            flag.touching = 0;
        }
    } else if (closest < PASS_DISTANCE_SQUARED) {
        flag.touching = 1;
        flag.holder = 1 - flag.holder;
    }
    // Runs after the pass test, so the whole interval since the last frame goes to the new holder.
    flag_tag_replay_update(flag, s);
}
