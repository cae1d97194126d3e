/*
 * Improves a plan by hill climbing, and reads plans back from scripts. polish_plan visits the
 * segments in random order and takes the variants of each from neighbours; try_plan writes a
 * variant as a script and plays it plainly, with other clock origins and with disturbances. better
 * ranks the result against the best so far, and a winner at once becomes the plan that further
 * variants are made from. plan_of_script stands apart from that loop.
 */
#include "polish.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <random>

#include "explorer.h"
#include "level/level.h"
#include "robust.h"
#include "sim/segment_grid.h"
#include "sim/track.h"
#include "tightness.h"

namespace {

// The disturbed trials that polishing tries plans on; the tightness is
// measured on trials 0 .. TIGHTNESS_TRIALS - 1, which polishing never sees.
constexpr int POLISH_FIRST_TRIAL = 100000;

// Polishing tries the disturbances at three strengths in turn; a run kept
// under a full one counts most.
constexpr double TRIAL_STRENGTHS[] = {0.2, 0.5, 1.0};
// Matched by index with the strengths, so both tables need the same length. One full-strength run
// (4) outweighs a run at each of the other two strengths (1 + 2).
constexpr int TRIAL_WEIGHTS[] = {1, 2, 4};

constexpr double SEGMENT_SECONDS = SEGMENT_FRAMES * SCRIPTED_FRAME_SECONDS;

// The result of one try. When valid is false the other fields may be unset or half done, so it
// must be tested first.
struct tried_plan {
    bool valid = false;
    std::vector<action> plan;  // cut after the segment it finishes in
    int finish_time = 0;
    int kept = 0;  // the weights of the disturbed runs that finished
    int changes = 0;
};

// The turn key is left out because key_changes counts a turn separately, as a tap.
bool same_held(action a, action b) {
    const frame_keys x = keys_of(a, 0), y = keys_of(b, 0);
    return x.throttle == y.throttle && x.brake == y.brake && x.left == y.left && x.right == y.right;
}

// A segment adds at most 1, even when it turns and changes the held keys together, and the keys
// held from the start are free. THROTTLE, COAST, COAST, THROTTLE counts 2.
int key_changes(const std::vector<action>& plan) {
    int changes = 0;
    for (std::size_t i = 0; i < plan.size(); i++) {
        changes += (i > 0 && !same_held(plan[i], plan[i - 1])) || keys_of(plan[i], 0).turn;
    }
    return changes;
}

// The plan as a script, played through the game's own loop as the solver's
// proof plays it; then its disturbed runs, given up as soon as it cannot
// keep as many as need_kept.
tried_plan try_plan(play_context& play, const std::vector<action>& plan, const char* level_name,
                    const polish_options& options, int need_kept) {
    tried_plan t;
    try {
        std::string text;
        {
            // The block ends this replica before the script is played: its destructor puts back
            // the level's objects, and the runs below use the same play context.
            replica fresh(play, track{*play.loaded.current(), *play.loaded.grid});
            text = plan_script(fresh, plan, "");
            if (!fresh.finished()) {
                return t;
            }
            t.finish_time = fresh.finish_time();
            // The frame in which the run ends is not counted by frames(). Ending in the 19th frame
            // leaves 18, so 18 / 9 + 1 = 3 segments are kept; ending in the 18th leaves 17, so 2.
            const std::size_t played =
                static_cast<std::size_t>(fresh.frames() / SEGMENT_FRAMES + 1);
            t.plan.assign(plan.begin(), plan.begin() + std::min(played, plan.size()));
        }
        control_script script;
        std::string error;
        if (!parse_control_script(text, "plan", script, error)) {
            return t;
        }
        const scripted_run_result own = play_scripted_run(play, script, level_name, 600.0);
        // The real loop must agree with the replica to the hundredth. The clock origins come last
        // because they cost several more runs.
        if (own.outcome != run_outcome::finished || own.hundredths != t.finish_time ||
            !clock_origin_faults(play, script, level_name, t.finish_time).empty()) {
            return t;
        }
        t.valid = true;
        t.changes = key_changes(t.plan);
        // Weaker disturbances too, so that a plan no full disturbance
        // leaves whole can still be told from a worse one.
        int left = 0;
        // First the greatest weight all trials could bring: 36 trials are 12 of each strength, 12
        // * (1 + 2 + 4) = 84.
        for (int i = 0; i < options.trials; i++) {
            left += TRIAL_WEIGHTS[i % std::size(TRIAL_WEIGHTS)];
        }
        // left is the weight still to be won. With 84 in all and need_kept 60, the loop stops once
        // more than 24 is lost. A plan that can just equal need_kept goes on, since fewer key
        // changes may still make it better; one given up has kept below need_kept, so better turns
        // it down.
        for (int i = 0; i < options.trials && t.kept + left >= need_kept; i++) {
            const int weight = TRIAL_WEIGHTS[i % std::size(TRIAL_WEIGHTS)];
            const double strength = TRIAL_STRENGTHS[i % std::size(TRIAL_STRENGTHS)];
            left -= weight;
            // Trial i has the same number and strength for every plan, which makes the kept sums
            // comparable.
            t.kept += weight * disturbed_run_finishes(play, script, POLISH_FIRST_TRIAL + i,
                                                      t.finish_time / 100.0, level_name, strength);
        }
    } catch (const run_broke_off&) {
        // The break may come in a disturbed run, after valid was set, so it is taken back here.
        t.valid = false;
    }
    return t;
}

// More disturbed runs kept; as many with fewer key changes; or as many and
// as few, faster.
bool better(const tried_plan& a, const tried_plan& b) {
    // The order is strict: equal plans are not better than each other, so the search cannot go
    // round in a circle among them.
    if (a.kept != b.kept) {
        return a.kept > b.kept;
    }
    if (a.changes != b.changes) {
        return a.changes < b.changes;
    }
    return a.finish_time < b.finish_time;
}

// The plans one change away from plan at segment i.
std::vector<std::vector<action>> neighbours(const std::vector<action>& plan, std::size_t i) {
    std::vector<std::vector<action>> out;
    std::vector<action> replacements = {THROTTLE, COAST};
    if (i > 0) {
        replacements.push_back(plan[i - 1]);
    }
    if (i + 1 < plan.size()) {
        replacements.push_back(plan[i + 1]);
    }
    for (const action a : replacements) {
        // Skips the action already there and those already used, as when both neighbours hold the
        // same keys. Reading p[i] works because out holds only plans of full length until the
        // shortened one is added below.
        if (a != plan[i] && std::find_if(out.begin(), out.end(),
                                         [&](const auto& p) { return p[i] == a; }) == out.end()) {
            out.push_back(plan);
            out.back()[i] = a;
        }
    }
    // A plan of one segment is not shortened, so no variant is empty.
    if (plan.size() > 1) {
        out.push_back(plan);
        out.back().erase(out.back().begin() + static_cast<std::ptrdiff_t>(i));
    }
    out.push_back(plan);
    // Everything after segment i moves one segment (9 frames) later.
    out.back().insert(out.back().begin() + static_cast<std::ptrdiff_t>(i), plan[i]);
    return out;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Ends after a full pass without improvement or when the time is up. The time is looked at between
// segments, so the variants of one segment, six at most, can run past it. A starting plan that
// fails its try comes back unchanged, with finish time and kept at 0.
polished_plan polish_plan(play_context& play, const std::vector<action>& plan,
                          const char* level_name, const polish_options& options) {
    const auto start = std::chrono::steady_clock::now();
    // With need_kept 0 no trial is skipped, so best.kept is a full sum to measure the variants
    // against.
    tried_plan best = try_plan(play, plan, level_name, options, 0);
    if (!best.valid) {
        return {plan, 0, 0};
    }
    if (options.verbose) {
        std::fprintf(stderr, "solver: polishing: %d kept, %d changes, finished %d\n", best.kept,
                     best.changes, best.finish_time);
    }
    std::mt19937_64 random(options.seed);
    bool improved = true;
    while (improved && seconds_since(start) < options.seconds) {
        improved = false;
        std::vector<std::size_t> order(best.plan.size());
        for (std::size_t i = 0; i < order.size(); i++) {
            order[i] = i;
        }
        std::shuffle(order.begin(), order.end(), random);
        for (const std::size_t i : order) {
            if (seconds_since(start) >= options.seconds) {
                break;
            }
            // Dropped segments can have made the plan shorter than it was when order was filled.
            // Segments added beyond that length get their turn in the next pass.
            if (i >= best.plan.size()) {
                continue;
            }
            for (const std::vector<action>& next : neighbours(best.plan, i)) {
                const tried_plan t = try_plan(play, next, level_name, options, best.kept);
                if (t.valid && better(t, best)) {
                    best = t;
                    improved = true;
                    if (options.verbose) {
                        std::fprintf(stderr,
                                     "solver: polishing at %.0f s: %d kept, %d changes, "
                                     "finished %d\n",
                                     seconds_since(start), best.kept, best.changes,
                                     best.finish_time);
                    }
                    // The remaining variants were made from the plan just replaced, so they are
                    // left.
                    break;
                }
            }
        }
    }
    return {best.plan, best.finish_time, best.kept};
}

std::vector<action> plan_of_script(const control_script& script) {
    std::vector<action> plan;
    for (const control_change& c : script.changes) {
        const double at = c.seconds / SEGMENT_SECONDS;
        const std::size_t segment = static_cast<std::size_t>(std::lround(at));
        // A line may be off its segment's start by 0.2 of a segment, 0.03 s: 0.46 s is taken as
        // segment 3, while 0.50 s (3.33) is refused. Two lines for one segment are refused too,
        // and the first line must be at segment 0, so that plan.back() below has something to
        // return.
        if (c.player != 0 || std::fabs(at - static_cast<double>(segment)) > 0.2 ||
            segment < plan.size() || (plan.empty() && segment != 0)) {
            return {};
        }
        // The segments between two lines go on with the keys held.
        while (plan.size() < segment) {
            // A turn is a single tap, so it must not be repeated: TURN_THROTTLE at segment 2 with
            // the next line at segment 5 fills 3 and 4 with THROTTLE.
            const action last = plan.back();
            plan.push_back(last == TURN_THROTTLE ? THROTTLE : last == TURN_COAST ? COAST : last);
        }
        bool known = false;
        for (int a = 0; a < ACTION_COUNT; a++) {
            // Frame 0 is compared because it is the one frame of a segment that has the turn key
            // down.
            const frame_keys k = keys_of(static_cast<action>(a), 0);
            if (k.throttle == c.throttle && k.brake == c.brake && k.left == c.left &&
                k.right == c.right && k.turn == c.turn) {
                plan.push_back(static_cast<action>(a));
                known = true;
                break;
            }
        }
        if (!known) {
            return {};
        }
    }
    return plan;
}
