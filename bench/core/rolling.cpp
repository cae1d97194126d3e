/*
 * Finds out how long a bike rolls on a level before both wheels are off the ground, and replays
 * that stretch as frames. roll_on_level records the settled bike and one throttle value per step.
 * rolling_frames feeds them back and starts over when the recording ends.
 */
#include "core/rolling.h"

#include "level/level.h"
#include "sim/contact.h"
#include "sim/run_start.h"

namespace {

bool touches(segment_grid& grid, const body& wheel) {
    return contact_points(grid, wheel.pos, wheel.radius).n > 0;
}

}  // namespace

rolling_start roll_on_level(level& lev, segment_grid& grid, int longest_cycle) {
    rolling_start s;
    reset_bike(s.bike);
    lev.flip_objects();  // to the simulation's y up, as a run starts
    prepare_run(lev, &s.bike);
    lev.unflip_objects();
    new_run_reset(s.bike);
    double t = 0.0;
    for (int i = 0; i < ROLL_SETTLE_STEPS; i++, t += ROLL_STEP) {
        step_bike(grid, s.bike, t, ROLL_STEP, false, false, false, false, nullptr);
    }
    // The probe does the rolling, so s.bike stays in the settled state that each replay starts
    // from.
    bike probe = s.bike;
    int both = 0;
    while (s.cycle < longest_cycle) {
        const bool front = touches(grid, probe.wheel_front);
        const bool rear = touches(grid, probe.wheel_rear);
        if (!front && !rear) {
            break;
        }
        both += front && rear ? 1 : 0;
        // Recorded once per counted step, before the step is taken, so throttle and cycle grow
        // together.
        s.throttle.push_back(front);
        step_bike(grid, probe, t, ROLL_STEP, front, false, false, false, nullptr);
        t += ROLL_STEP;
        s.cycle++;
    }
    s.both_fraction = s.cycle > 0 ? static_cast<double>(both) / s.cycle : 0.0;
    return s;
}

// Needs a start with cycle above 0, since throttle is read before the wrap is tested. With cycle
// 300, a total of 400 steps ends 100 steps into the second pass.
std::vector<bike> rolling_frames(segment_grid& grid, const rolling_start& start, int frames,
                                 int steps_per_frame) {
    std::vector<bike> out;
    bike bike = start.bike;
    double t = ROLL_SETTLE_STEPS * ROLL_STEP;
    int step = 0;
    for (int f = 0; f < frames; f++) {
        for (int k = 0; k < steps_per_frame; k++) {
            step_bike(grid, bike, t, ROLL_STEP, start.throttle[step] != 0, false, false, false,
                      nullptr);
            t += ROLL_STEP;
            if (++step == start.cycle) {
                bike = start.bike;
                t = ROLL_SETTLE_STEPS * ROLL_STEP;
                step = 0;
            }
        }
        out.push_back(bike);
    }
    return out;
}
