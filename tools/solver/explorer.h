#pragma once
// The search: an archive of distinct situations of the run (which food is
// eaten, where the bike is, how it is turned and moving), each kept with the
// earliest plan that reached it. Again and again a situation is picked,
// favouring those that got furthest and have been tried least, put back, and
// continued with a few random segments; every new or earlier-reached
// situation joins the archive. Progress is the food eaten and the distance
// through the air to the nearest food left, or to the exit.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "distance_map.h"
#include "plan.h"
#include "replica.h"

// Thrown by the solver's fatal sink while searching: the run met one of the
// game's fatal checks (a bike that left the level), so the branch is dropped.
// Each thread says for itself whether it is searching.
struct run_broke_off {};
extern thread_local bool searching;

// How far the search has got, for a display: the situation with the most
// progress so far.
struct search_progress {
    double seconds = 0.0;  // since the search began
    int eaten = 0;
    int food_total = 0;
    // Through the air to the nearest food left, or to the exit once all is
    // eaten.
    double distance = 0.0;
    std::size_t cells = 0;
};

// Where searches side by side show each other their best situation, with
// the plan that reached it: a search that has fallen behind takes up the
// best of another. Any thread may use it.
class situation_exchange {
  public:
    struct offer {
        replica_state state;
        replica_state shadow;
        std::vector<action> plan;
        double progress = 0.0;
        double rank = 0.0;  // progress, less the time it took (explorer.cpp)
    };
    explicit situation_exchange(int searches) : offers_(searches) {}
    // Search number search puts up its best, in place of the one before.
    void put(int search, const offer& o);
    // The best offer of another search that ranks above rank, if any.
    bool take_better(int search, double rank, offer& out) const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<offer>> offers_;
};

struct search_options {
    double seconds = 60.0;          // time budget of the whole search
    double improve_seconds = 10.0;  // searching on for a faster run after the first
    int frame_limit = 60 * 240;     // runs longer than this are not followed
    unsigned seed = 1;
    bool verbose = false;
    // Keep to runs that also finish with every change of keys a little
    // early or late (explorer.cpp, "twins").
    bool twins = false;
    // Called now and then (about every report_seconds) when set.
    std::function<void(const search_progress&)> report;
    double report_seconds = 0.5;
    // When set, the search ends as soon as it turns true (another search
    // has found a run).
    const std::atomic<bool>* stop = nullptr;
    // When set, the search trades situations through it as search number
    // search_number (not with twins).
    situation_exchange* exchange = nullptr;
    int search_number = 0;
};

struct search_result {
    bool found = false;
    unsigned seed = 0;  // of the search that found it
    std::vector<action> plan;
    int finish_time = 0;   // hundredths
    long segments = 0;     // segments played
    int fragile = 0;       // finishes given up: not kept with other clock origins
    int twin_fragile = 0;  // finishes given up: a twin did not finish
    std::size_t cells = 0;
};

// How far a run has got.
class progress_measure {
  public:
    explicit progress_measure(const level& level);
    double operator()(const replica& run) const;

  private:
    std::unique_ptr<air_grid> grid_;
    std::vector<int> food_slots_;
    std::vector<std::unique_ptr<distance_map>> food_maps_;
    std::unique_ptr<distance_map> exit_map_;
};

// A finish is kept only when its plan also finishes with the clock starting
// from each of CLOCK_ORIGINS (robust.h), near its time.
search_result search(replica& run, const progress_measure& progress, const search_options& options);
