// The physics: bike steps per second for one bike rolling on an internal
// level, its wheels on the ground in every step.

#include <benchmark/benchmark.h>

#include <vector>

#include "common/figures.h"
#include "common/game.h"
#include "level/topol.h"
#include "sim/contact.h"
#include "sim/motor.h"

namespace {

constexpr double STEP = 0.0055;      // the longest simulation step
constexpr int SETTLE_STEPS = 400;    // the bike drops onto the ground at the start
constexpr int LONGEST_CYCLE = 4000;  // steps before the bike is put back
constexpr int SHORTEST_CYCLE = 200;

int wheels_touching(const motor& m) {
    return (contact_points(m.wheel_front.pos, m.wheel_front.radius).n > 0 ? 1 : 0) +
           (contact_points(m.wheel_rear.pos, m.wheel_rear.radius).n > 0 ? 1 : 0);
}

// The bike at rest on the ground at the start of level n, and how many
// throttle steps it can take from there with both wheels on the ground.
struct rolling_start {
    motor bike;
    int cycle = 0;
    std::vector<char> throttle;  // the throttle of each step of the cycle
    double both_fraction = 0.0;  // of the steps with both wheels on the ground
};

rolling_start settle_on(int n) {
    load_internal_level(n);
    rolling_start s;
    motor_reset(s.bike);
    Ptop->flip_objects();  // to the simulation's y up, as a run starts
    Ptop->setallaktiv(&s.bike);
    Ptop->unflip_objects();
    new_run_reset(s.bike);
    double t = 0.0;
    for (int i = 0; i < SETTLE_STEPS; i++, t += STEP) {
        motor_step(s.bike, t, STEP, false, false, false, false);
    }
    motor probe = s.bike;
    int both = 0;
    while (s.cycle < LONGEST_CYCLE) {
        const int touching = wheels_touching(probe);
        if (touching == 0) {
            break;
        }
        both += touching == 2 ? 1 : 0;
        // Throttle while the front wheel is down, so the bike rolls on
        // instead of rearing up.
        const bool throttle = contact_points(probe.wheel_front.pos, probe.wheel_front.radius).n > 0;
        s.throttle.push_back(throttle);
        motor_step(probe, t, STEP, throttle, false, false, false);
        t += STEP;
        s.cycle++;
    }
    s.both_fraction = s.cycle > 0 ? static_cast<double>(both) / s.cycle : 0.0;
    return s;
}

// The internal level on which the bike rolls longest.
rolling_start find_rolling_start() {
    rolling_start best;
    for (int n : internal_levels_present()) {
        rolling_start s = settle_on(n);
        if (s.cycle > best.cycle) {
            best = s;
        }
    }
    return best;
}

void bike_steps(benchmark::State& state) {
    enter_game();
    static const rolling_start start = find_rolling_start();
    if (start.cycle < SHORTEST_CYCLE) {
        state.SkipWithError("no internal level lets the bike roll on the ground long enough");
        return;
    }
    motor bike = start.bike;
    double t = SETTLE_STEPS * STEP;
    int step = 0;
    for (auto _ : state) {
        motor_step(bike, t, STEP, start.throttle[step], false, false, false);
        t += STEP;
        if (++step == start.cycle) {
            // Back to the start: one copy per cycle, a negligible cost.
            bike = start.bike;
            t = SETTLE_STEPS * STEP;
            step = 0;
        }
    }
    benchmark::DoNotOptimize(bike.chassis.pos);
    state.counters[RATE_COUNTER] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cycle"] = start.cycle;
}

}  // namespace

void add_physics_figures() {
    figure f;
    f.unit = figure_unit::million_per_sec;
    f.rate_name = "steps";
    f.target_min = 2.0;
    add_figure("bike_steps", f, bike_steps);
}
