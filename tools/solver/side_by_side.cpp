/*
 * Runs several searches of one level at the same time, a thread for each, and merges what they
 * return. Every thread plays in a search_world of its own; they share the progress measure, the
 * stop flag, the exchange and the progress board. The first search to find a plan sets the flag
 * for the others. Once all threads are joined, the fastest plan found is returned with the
 * counters of all searches added up.
 */
#include "side_by_side.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "level/level.h"
#include "play/play_context.h"
#include "sim/bike.h"
#include "sim/segment_grid.h"
#include "sim/track.h"

namespace {

// Further along: more food eaten, or as much and nearer.
bool further(const search_progress& a, const search_progress& b) {
    return a.eaten != b.eaten ? a.eaten > b.eaten : a.distance < b.distance;
}

// The best progress of every search, passed on now and then.
class progress_board {
  public:
    // Keeps a reference, so the options must outlive the board.
    explicit progress_board(const search_options& options) : options_(options) {}

    // Called from the search threads. The report runs under the lock, so two never overlap, but a
    // slow one holds up the searches that have progress to hand in. Nothing is reported between
    // calls, however long they are apart.
    void take(const search_progress& p) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!any_ || further(p, best_)) {
            best_ = p;
            any_ = true;
        }
        const double now = seconds_since_start();
        if (now - reported_at_ >= options_.report_seconds) {
            reported_at_ = now;
            search_progress shown = best_;
            shown.seconds = now;
            options_.report(shown);
        }
    }

  private:
    double seconds_since_start() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

    const search_options& options_;
    std::mutex mutex_;
    search_progress best_;
    bool any_ = false;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    // Far enough in the past that the first progress is reported at once.
    double reported_at_ = -1e9;
};

// A found plan beats none, and two searches without a plan are equal, so the first result then
// stays.
bool faster(const search_result& a, const search_result& b) {
    if (a.found != b.found) {
        return a.found;
    }
    return a.found && a.finish_time < b.finish_time;
}

}  // namespace

std::unique_ptr<search_world> make_search_world(const std::string& level_path) {
    auto world = std::make_unique<search_world>();
    world->level.reset(level::read_path(level_path));
    // Reset only to read its wheel radius: the cells are built for the larger of head and wheel.
    bike probe;
    reset_bike(probe);
    world->play.loaded.grid = std::make_unique<segment_grid>(*world->level);
    world->play.loaded.grid->build_cells(std::max(head_radius, probe.wheel_front.radius));
    // Made last, since it refers to the level and the grid.
    world->run =
        std::make_unique<replica>(world->play, track{*world->level, *world->play.loaded.grid});
    return world;
}

search_result search_side_by_side(const std::string& level_path, const search_options& options,
                                  int searches) {
    // At least one, because worlds[0] and results[0] are read below.
    searches = std::max(1, searches);
    // Made here, one after the other: a run's start draws from the shared
    // random generator, and the level reader is not meant for threads.
    std::vector<std::unique_ptr<search_world>> worlds;
    for (int i = 0; i < searches; i++) {
        worlds.push_back(make_search_world(level_path));
    }
    // Every copy has its objects in the same order: one measure serves all.
    const progress_measure progress(*worlds[0]->level);

    std::atomic<bool> stop{false};
    progress_board board(options);
    situation_exchange exchange(searches);
    // Given its full size beforehand, so that each thread writes its own element without a lock.
    std::vector<search_result> results(searches);
    std::vector<std::thread> threads;
    for (int i = 0; i < searches; i++) {
        threads.emplace_back([&, i] {
            search_options own = options;
            // Different seeds keep the searches from being copies of each other: seed 5 with three
            // searches gives 5, 6 and 7.
            own.seed = options.seed + static_cast<unsigned>(i);
            own.stop = &stop;
            own.exchange = &exchange;
            own.search_number = i;
            if (options.report) {
                own.report = [&board](const search_progress& p) { board.take(p); };
            }
            searching = true;
            results[i] = search(*worlds[i]->run, progress, own);
            searching = false;
            if (results[i].found) {
                stop = true;
            }
        });
    }
    // The threads hold references to the locals above, so all must end before this function
    // returns.
    for (std::thread& t : threads) {
        t.join();
    }
    search_result best = results[0];
    search_result all;  // what every search did, together
    for (const search_result& r : results) {
        if (faster(r, best)) {
            best = r;
        }
        all.segments += r.segments;
        all.cells += r.cells;
        all.fragile += r.fragile;
        all.twin_fragile += r.twin_fragile;
    }
    // Summed apart and copied last, because taking over a faster result replaces the counters in
    // best.
    best.segments = all.segments;
    best.cells = all.cells;
    best.fragile = all.fragile;
    best.twin_fragile = all.twin_fragile;
    return best;
}
