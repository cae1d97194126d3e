// The physics: bike steps per second for one bike rolling on an internal
// level, a wheel on the ground in every step.

#include <benchmark/benchmark.h>

#include <string>

#include "common/figures.h"
#include "common/game.h"
#include "core/rolling.h"
#include "level/level.h"
#include "play/level_loading.h"
#include "sim/bike.h"
#include "sim/segment_grid.h"

namespace {

constexpr int LONGEST_CYCLE = 4000;  // steps before the bike is put back
constexpr int SHORTEST_CYCLE = 200;

int& best_level() {
    static int number = 0;
    return number;
}

// The internal level on which the bike rolls longest.
rolling_start find_rolling_start() {
    rolling_start best;
    for (int n : internal_levels_present()) {
        load_internal_level(n);
        rolling_start s =
            roll_on_level(*bench_level().current(), *bench_level().grid, LONGEST_CYCLE);
        if (s.cycle > best.cycle) {
            best = s;
            best_level() = n;
        }
    }
    load_internal_level(best_level());
    return best;
}

void bike_steps(benchmark::State& state) {
    enter_game();
    static const rolling_start start = find_rolling_start();
    if (start.cycle < SHORTEST_CYCLE) {
        state.SkipWithError("no internal level lets the bike roll on the ground long enough");
        return;
    }
    load_internal_level(best_level());
    bike bike = start.bike;
    double t = ROLL_SETTLE_STEPS * ROLL_STEP;
    int step = 0;
    for (auto _ : state) {
        step_bike(*bench_level().grid, bike, t, ROLL_STEP, start.throttle[step] != 0, false, false,
                  false, nullptr);
        t += ROLL_STEP;
        if (++step == start.cycle) {
            // Back to the start: one copy per cycle, a negligible cost.
            bike = start.bike;
            t = ROLL_SETTLE_STEPS * ROLL_STEP;
            step = 0;
        }
    }
    benchmark::DoNotOptimize(bike.chassis.pos);
    state.counters[RATE_COUNTER] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("level " + std::to_string(best_level()) + ", both wheels down in " +
                   std::to_string(static_cast<int>(start.both_fraction * 100)) + "% of " +
                   std::to_string(start.cycle) + " steps");
}

}  // namespace

void add_physics_figures() {
    figure f;
    f.unit = figure_unit::million_per_sec;
    f.rate_name = "steps";
    f.target_min = 2.0;
    add_figure("bike_steps", f, bike_steps);
}
