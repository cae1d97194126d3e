/*
 * Plays a script once from each clock origin and puts into words every run that does not hold.
 * finish_holds judges a single result, and clock_origin_faults goes on through the origins after a
 * failed run, but stops at an exception.
 */
#include "robust.h"

#include <cstdio>
#include <cstdlib>

// All the food is asked for besides the finish. With finish_time 1500, times from 1498 to 1502
// hold.
bool finish_holds(const scripted_run_result& r, int finish_time) {
    return r.outcome == run_outcome::finished && r.food_eaten == r.food_total &&
           std::abs(r.hundredths - finish_time) <= MAX_FINISH_SPREAD;
}

std::vector<std::string> clock_origin_faults(play_context& play, const control_script& script,
                                             const char* level_name, int finish_time) {
    std::vector<std::string> faults;
    for (const double origin : CLOCK_ORIGINS) {
        char text[160];
        scripted_run_result r;
        try {
            r = play_scripted_run(play, script, level_name, 600.0, origin);
        } catch (...) {
            // The fatal sink of a tool or a test: the game would have
            // stopped on a fatal error (a bike through a wall at speed).
            std::snprintf(text, sizeof text, "clock from %.3f s: a fatal error", origin);
            faults.push_back(text);
            // The faults of earlier origins are returned along with this one; later origins are
            // not played.
            return faults;
        }
        if (finish_holds(r, finish_time)) {
            continue;
        }
        if (r.outcome == run_outcome::finished) {
            std::snprintf(text, sizeof text, "clock from %.3f s: finished %d, %d food of %d",
                          origin, r.hundredths, r.food_eaten, r.food_total);
        } else {
            std::snprintf(text, sizeof text, "clock from %.3f s: %s", origin,
                          r.outcome == run_outcome::failed ? "crashed" : "not finished");
        }
        faults.push_back(text);
    }
    return faults;
}
