/*
 * Gives the benchmarks a private working directory with links to the game's data, and loads the
 * archive's internal levels into one shared loaded_level. enter_game comes first, because it opens
 * the archive that the level functions read. The two functions that pick a level share a list,
 * measured once by loading each level in turn. Their first call therefore leaves the last level
 * loaded, and the caller must load the one it wants.
 */
#include "common/game.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "archive/archive.h"
#include "base/fatal.h"
#include "base/files.h"
#include "level/internal_levels.h"
#include "level/level.h"
#include "level/level_titles.h"
#include "level/polygon.h"
#include "play/level_loading.h"
#include "sim/bike.h"

namespace fs = std::filesystem;

namespace {

// Leaves through std::exit, so a failure after the cleanup handler is registered still removes the
// scratch directory.
[[noreturn]] void bench_sink(const fatal_message& m) {
    std::fprintf(stderr, "bench: fatal: %s", m.text);
    for (const char* d : m.detail) {
        if (d) {
            std::fprintf(stderr, " %s", d);
        }
    }
    std::fprintf(stderr, "\n");
    std::exit(1);
}

fs::path& scratch_directory() {
    static fs::path path;
    return path;
}

void remove_scratch_directory() {
    std::error_code ignored;
    // Links are removed, not followed, so the game's own files stay. Errors are ignored because
    // the process is already exiting.
    fs::remove_all(scratch_directory(), ignored);
}

struct level_measure {
    int number;
    int pictures;
    double area;
};

const std::vector<level_measure>& measured_levels() {
    static std::vector<level_measure> levels;
    if (levels.empty()) {
        for (int n : internal_levels_present()) {
            load_internal_level(n);
            levels.push_back({n, picture_count(), polygon_area()});
        }
        // Guarantees a non-empty list, which lets the two pickers below dereference best without a
        // check, as bench_sink does not return.
        if (levels.empty()) {
            bench_sink({"no internal levels in torv.res", {}});
        }
    }
    return levels;
}

}  // namespace

std::string game_directory() {
    if (const char* dir = std::getenv("TORV_GAME_DIR")) {
        // Made absolute because a relative link target would be resolved from the scratch
        // directory.
        return fs::absolute(dir).string();
    }
    return std::string(TORV_BINARY_DIR) + "/game";
}

void enter_game() {
    static bool entered = false;
    if (entered) {
        return;
    }
    entered = true;
    set_fatal_sink(bench_sink);
    set_internal_messages_shown(true);
    const fs::path game = game_directory();
    if (!fs::exists(game / "torv.res")) {
        bench_sink({"no torv.res in the game directory", {game.c_str()}});
    }
    char pattern[] = "/tmp/torv-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        bench_sink({"cannot make a scratch directory", {}});
    }
    const fs::path scratch = pattern;
    // Comes before atexit, so the static path is constructed first and destroyed only after the
    // handler has used it.
    scratch_directory() = scratch;
    std::atexit(remove_scratch_directory);
    fs::create_symlink(game / "torv.res", scratch / "torv.res");
    fs::create_directory_symlink(game / "lgr", scratch / "lgr");
    fs::create_directory(scratch / "lev");
    fs::create_directory(scratch / "rec");
    fs::current_path(scratch);
    archive_init_from("torv.res");
}

std::vector<int> internal_levels_present() {
    std::vector<int> numbers;
    // Going by number rather than by archive position keeps the list ascending, and the break
    // keeps a number from appearing twice.
    for (int n = 1; n <= INTERNAL_LEVEL_COUNT; n++) {
        for (int i = 0; i < archive_member_count(); i++) {
            if (same_name(archive_member(i).name, internal_member_name(n))) {
                numbers.push_back(n);
                break;
            }
        }
    }
    return numbers;
}

loaded_level& bench_level() {
    static loaded_level loaded;
    return loaded;
}

void load_internal_level(int n, int high_detail) {
    loaded_level& loaded = bench_level();
    loaded.high_detail = high_detail;
    loaded.force_reload = 1;
    if (load_level_for_play(loaded, internal_level_file_name(n).c_str()) != 1) {
        bench_sink({"internal level refused", {internal_level_file_name(n).c_str()}});
    }
}

int picture_count() {
    int count = 0;
    for (const level_picture* s : bench_level().current()->pictures) {
        count += s ? 1 : 0;
    }
    return count;
}

// Area of the bounding box, not the sum of the polygons: an extent of 100 by 40 gives 4000.
double polygon_area() {
    double xmin, ymin, xmax, ymax;
    bench_level().current()->bounding_box(0, &xmin, &ymin, &xmax, &ymax);
    return (xmax - xmin) * (ymax - ymin);
}

int internal_level_with_most_pictures() {
    const level_measure* best = nullptr;
    for (const level_measure& l : measured_levels()) {
        // The comparison is strict, so on a tie the lower level number wins.
        if (!best || l.pictures > best->pictures) {
            best = &l;
        }
    }
    return best->number;
}

int largest_internal_level() {
    const level_measure* best = nullptr;
    for (const level_measure& l : measured_levels()) {
        if (!best || l.area > best->area) {
            best = &l;
        }
    }
    return best->number;
}
