// Building the three level images (back, front and navigator) of the largest
// internal level and of a generated maximal level, and loading the default
// graphics set.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/figures.h"
#include "common/game.h"
#include "common/maximal_level.h"
#include "level/level.h"
#include "lgr/graphics_set.h"
#include "play/level_loading.h"
#include "render/level_images.h"
#include "sim/segment_grid.h"

namespace {

// The earlier images go before the next are built, as at a level load.
void build_images_repeatedly(benchmark::State& state, segment_grid& grid, level_images& images) {
    // The level and grid stay fixed, so an iteration times freeing one set of images and building
    // the next.
    for (auto _ : state) {
        images = level_images{};
        images = build_level_images(bench_level().current(), bench_level().graphics(), grid, 1);
    }
}

void level_images_largest(benchmark::State& state) {
    enter_game();
    // The first call loads every internal level and leaves the last one loaded, so level n has to
    // be loaded again.
    const int n = largest_internal_level();
    load_internal_level(n);
    build_images_repeatedly(state, *bench_level().grid, bench_level().images);
    state.SetLabel("level " + std::to_string(n) + ", " + std::to_string(picture_count()) +
                   " pictures, " + std::to_string(static_cast<int>(polygon_area())) +
                   " square units");
}

void level_images_maximal(benchmark::State& state) {
    enter_game();
    free_current_level(bench_level());
    char set[] = "DEFAULT";
    load_graphics_set(bench_level(), set);
    loaded_level& loaded = bench_level();
    // The pictures take their names from the loaded set, so the set must be in place before the
    // level is made, and the level before the grid is built on it.
    loaded.owned_level.reset(make_maximal_level(*loaded.graphics()));
    fit_level_to_graphics_set(loaded.current(), loaded.graphics());
    segment_grid grid(*loaded.current());
    grid.build_cells(0.4);
    // Built once untimed, so that the first timed iteration also has a full set to free.
    level_images images = build_level_images(loaded.current(), loaded.graphics(), grid, 1);
    build_images_repeatedly(state, grid, images);
    images = level_images{};
    state.SetLabel(std::to_string(picture_count()) + " pictures, " +
                   std::to_string(static_cast<int>(MAXIMAL_WIDTH)) + " x " +
                   std::to_string(static_cast<int>(MAXIMAL_HEIGHT)) + " units");
    // Comes after the label, because picture_count reads the level freed here.
    free_current_level(bench_level());
}

void lgr_load_default(benchmark::State& state) {
    enter_game();
    for (auto _ : state) {
        auto set = std::make_unique<graphics_set>("DEFAULT");
        // Keeps the load from being optimised away. The set is destroyed at the end of each
        // iteration, so freeing it is timed too.
        benchmark::DoNotOptimize(set.get());
    }
}

}  // namespace

void add_image_figures() {
    figure f;
    f.unit = figure_unit::milliseconds;
    // In the figure's unit, milliseconds. add_figure takes f by value, so changing the target
    // below leaves the figures already registered alone.
    f.target_max = 30.0;
    add_figure("level_images_largest", f, level_images_largest);
    f.target_max = 500.0;
    add_figure("level_images_maximal", f, level_images_maximal);
    f.target_max = 50.0;
    add_figure("lgr_load_default", f, lgr_load_default);
}
