#include "explorer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <vector>

#include "level/level.h"
#include "level/level_object.h"
#include "robust.h"
#include "situation_index.h"

namespace {

// Each food eaten counts more than any distance.
constexpr double FOOD_WORTH = 10000.0;
// Progress that one second of the run is worth when the most advanced
// situations are picked.
constexpr double TIME_COST = 2.0;
// A cell picked this often is given up for the next state that reaches it.
constexpr int WORN_OUT = 30;

// ---------------------------------------------------------------- plans

// Plans share their beginnings: each node is one segment after its parent.
struct plan_node {
    int parent;
    action a;
};

std::vector<action> plan_of(const std::vector<plan_node>& nodes, int node) {
    std::vector<action> plan;
    for (int n = node; n >= 0; n = nodes[n].parent) {
        plan.push_back(nodes[n].a);
    }
    std::reverse(plan.begin(), plan.end());
    return plan;
}

// ---------------------------------------------------------------- archive

struct cell {
    replica_state state;
    replica_state shadow;  // the same plan with the clock from SHADOW_ORIGIN
    int node;
    double progress;
    int chosen = 0;
    // Its plan drifts with the clock starting elsewhere, so that what
    // follows does not hold: not picked, and given up for the next state
    // that reaches it.
    bool drifting = false;
};

// The twins of a cell (see below), kept beside the cells only in a search
// with twins: most searches have none, and an archive grows large.
struct twin_states {
    replica_state late;
    replica_state early;
};

// A state that a segment reached, with the twins beside it.
struct reached {
    replica_state state;
    replica_state late;
    replica_state early;
    int node;
    double progress;
};

// A segment played, and where it left the chassis.
struct played_segment {
    action a;
    vec2 place;
};

double distance_between(vec2 p, vec2 q) {
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y));
}

// Getting far counts, getting there early a little too.
double rank_of(const cell& c) {
    return c.progress - TIME_COST * c.state.frame / 60.0 - (c.drifting ? 1e9 : 0.0);
}

// How often searches side by side trade situations, and how far another's
// must rank above a search's own best to be taken up.
constexpr double EXCHANGE_SECONDS = 1.0;
constexpr double EXCHANGE_MARGIN = 5.0;

// ---------------------------------------------------------------- actions

// How often a random segment takes each action.
const double ACTION_WEIGHTS[ACTION_COUNT] = {3.0, 2.0, 2.0, 1.5, 1.0, 1.0, 1.0, 0.5, 0.5, 0.5, 0.3};

class action_picker {
  public:
    explicit action_picker(std::mt19937_64& random)
        : random_(random), pick_(std::begin(ACTION_WEIGHTS), std::end(ACTION_WEIGHTS)) {}
    action operator()() { return static_cast<action>(pick_(random_)); }

  private:
    std::mt19937_64& random_;
    std::discrete_distribution<int> pick_;
};

// The plan's run from the first state with the clock starting from origin:
// the chassis after each segment (and the archive key of each state when
// asked), and whether it finished near finish_time. Keys still held at the
// plan's end are held on, as a script holds them.
struct plan_trace {
    std::vector<vec2> places;
    std::vector<cell_key> keys;
    bool holds = false;
};

plan_trace trace_plan(replica& run, const replica_state& first, const std::vector<action>& plan,
                      double origin, int finish_time, bool with_keys) {
    const int hold_on_frames = 60;
    plan_trace t;
    run.restore(first);
    run.set_clock_origin(origin);
    try {
        bool going = true;
        for (std::size_t i = 0; going && i < plan.size(); i++) {
            going = play_segment(run, plan[i]);
            t.places.push_back(run.bike().chassis.pos);
            if (with_keys && going) {
                t.keys.push_back(key_of(run.save()));
            }
        }
        for (int i = 0; going && i < hold_on_frames; i++) {
            run.frame(keys_of(plan.back(), 1));
            going = !run.dead() && !run.finished();
        }
        t.holds = run.finished() && std::abs(run.finish_time() - finish_time) <= MAX_FINISH_SPREAD;
    } catch (const run_broke_off&) {
        t.holds = false;
    }
    run.set_clock_origin(0.0);
    return t;
}

// Every plan is also played with the clock from the largest origin, the
// shadow run: a run that drifts away from its shadow magnifies the clock's
// last bits and will not hold, so it is not followed beyond SHADOW_DRIFT.
constexpr double SHADOW_ORIGIN = CLOCK_ORIGINS[std::size(CLOCK_ORIGINS) - 1];
constexpr double SHADOW_DRIFT = 0.001;

// Plays the segment on the shadow (which it moves on) and puts the run back
// in state now, the run after the segment; how far apart the two bikes are
// then (infinity when the shadow ended while the run did not).
double shadow_drift(replica& run, replica_state& shadow, action a, const replica_state& now) {
    double drift = std::numeric_limits<double>::infinity();
    run.restore(shadow);
    run.set_clock_origin(SHADOW_ORIGIN);
    try {
        if (play_segment(run, a)) {
            shadow = run.save();
            const double dx = shadow.bike.chassis.pos.x - now.bike.chassis.pos.x;
            const double dy = shadow.bike.chassis.pos.y - now.bike.chassis.pos.y;
            drift = std::sqrt(dx * dx + dy * dy);
        }
    } catch (const run_broke_off&) {
    }
    run.set_clock_origin(0.0);
    run.restore(now);
    return drift;
}

// How far apart two runs of a plan may drift before the rest of the plan is
// taken to be the fault of the drift: a hundredth of a unit.
constexpr double DRIFT = 0.01;

// Whether the plan, which finished in finish_time with the clock from 0,
// holds with the clock starting from each of CLOCK_ORIGINS. When it does
// not, drift_from is the first segment after which the run that failed is
// DRIFT away from the run from 0 (the last one when it never is), and keys
// the archive keys of the run from 0 after each segment. Leaves the run in
// whatever state the last try ended.
bool holds_with_other_clocks(replica& run, const replica_state& first,
                             const std::vector<action>& plan, int finish_time,
                             std::size_t& drift_from, std::vector<cell_key>& keys) {
    for (const double origin : CLOCK_ORIGINS) {
        const plan_trace other = trace_plan(run, first, plan, origin, finish_time, false);
        if (other.holds) {
            continue;
        }
        const plan_trace own = trace_plan(run, first, plan, 0.0, finish_time, true);
        keys = own.keys;
        const std::size_t common = std::min(own.places.size(), other.places.size());
        drift_from = common == 0 ? 0 : common - 1;
        for (std::size_t i = 0; i < common; i++) {
            const double dx = own.places[i].x - other.places[i].x;
            const double dy = own.places[i].y - other.places[i].y;
            if (dx * dx + dy * dy > DRIFT * DRIFT) {
                drift_from = i;
                break;
            }
        }
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- twins

// A person presses a little early or late. With twins, every plan is also
// played with each change of keys TWIN_FRAMES frames late, and with each
// TWIN_FRAMES frames early; a branch on which either twin crashes is not
// followed, and a finish counts only when both twins finish too. So the
// search keeps to runs that do not hang on the exact frame of a press.
constexpr int TWIN_FRAMES = 2;
// How long a twin may take to finish after the plan has.
constexpr int TWIN_GRACE_FRAMES = 90;

bool is_turn(action a) {
    return a == TURN_THROTTLE || a == TURN_COAST;
}

// The keys held through a segment, without its turn.
frame_keys held_keys(action a) {
    return keys_of(a, 1);
}

// Frame f of the late twin's segment a, after a segment of before (none for
// the plan's first).
frame_keys late_keys(const action* before, action a, int f) {
    if (!before) {
        return keys_of(a, f);
    }
    frame_keys k = held_keys(f < TWIN_FRAMES ? *before : a);
    k.turn = is_turn(a) && f == TWIN_FRAMES;
    return k;
}

// Frame f of the early twin's segment a, before a segment of after; its own
// turn was tapped early at the end of the segment before (at the start of
// the plan's first, which cannot be earlier).
frame_keys early_keys(action a, action after, bool first, int f) {
    const int change = SEGMENT_FRAMES - TWIN_FRAMES;
    frame_keys k = held_keys(f < change ? a : after);
    k.turn = f < change ? first && f == 0 && is_turn(a) : f == change && is_turn(after);
    return k;
}

// Plays one twin's segment from saved (which it moves on); false when the
// twin crashed or broke off.
template <typename keys_at>
bool play_twin(replica& run, replica_state& saved, keys_at keys) {
    run.restore(saved);
    try {
        for (int f = 0; f < SEGMENT_FRAMES; f++) {
            run.frame(keys(f));
        }
    } catch (const run_broke_off&) {
        return false;
    }
    saved = run.save();
    return !run.dead();
}

// Whether a twin finishes, holding on with the keys of a.
bool twin_finishes(replica& run, const replica_state& saved, action a) {
    run.restore(saved);
    try {
        for (int f = 0; f < TWIN_GRACE_FRAMES && !run.finished() && !run.dead(); f++) {
            run.frame(held_keys(a));
        }
    } catch (const run_broke_off&) {
        return false;
    }
    return run.finished();
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

thread_local bool searching = false;

// ---------------------------------------------------------------- exchange

void situation_exchange::put(int search, const offer& o) {
    auto copy = std::make_unique<offer>(o);
    const std::lock_guard<std::mutex> lock(mutex_);
    offers_[search] = std::move(copy);
}

bool situation_exchange::take_better(int search, double rank, offer& out) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const offer* best = nullptr;
    for (std::size_t i = 0; i < offers_.size(); i++) {
        const offer* o = offers_[i].get();
        if (static_cast<int>(i) != search && o && o->rank > rank &&
            (!best || o->rank > best->rank)) {
            best = o;
        }
    }
    if (best) {
        out = *best;
    }
    return best != nullptr;
}

// ---------------------------------------------------------------- progress

progress_measure::progress_measure(const level& level) {
    grid_ = std::make_unique<air_grid>(level);
    for (int i = 0; i < MAX_OBJECTS && level.objects[i]; i++) {
        const level_object* k = level.objects[i];
        if (k->type == OBJECT_FOOD) {
            food_slots_.push_back(i);
            food_maps_.push_back(std::make_unique<distance_map>(*grid_, k->pos));
        } else if (k->type == OBJECT_EXIT && !exit_map_) {
            exit_map_ = std::make_unique<distance_map>(*grid_, k->pos);
        }
    }
}

double progress_measure::operator()(const replica& run) const {
    const std::uint64_t eaten = run.eaten();
    const bike& m = run.bike();
    auto nearest = [&](const distance_map& map) {
        return std::min({map.at(m.wheel_front.pos), map.at(m.wheel_rear.pos), map.at(m.head)});
    };
    int count = 0;
    double best = distance_map::UNREACHABLE;
    for (std::size_t i = 0; i < food_slots_.size(); i++) {
        if ((eaten >> food_slots_[i]) & 1) {
            count++;
        } else {
            best = std::min(best, nearest(*food_maps_[i]));
        }
    }
    if (count == static_cast<int>(food_slots_.size()) && exit_map_) {
        best = nearest(*exit_map_);
    }
    return count * FOOD_WORTH - best;
}

// ---------------------------------------------------------------- search

namespace {

// The cell with the most progress, as a report.
search_progress progress_of(const std::vector<cell>& cells, int food_total, double seconds) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < cells.size(); i++) {
        if (cells[i].progress > cells[best].progress) {
            best = i;
        }
    }
    search_progress p;
    p.seconds = seconds;
    p.eaten = static_cast<int>(__builtin_popcountll(cells[best].state.eaten));
    p.food_total = food_total;
    p.distance = p.eaten * FOOD_WORTH - cells[best].progress;
    p.cells = cells.size();
    return p;
}

}  // namespace

search_result search(replica& run, const progress_measure& progress,
                     const search_options& options) {
    const auto start = std::chrono::steady_clock::now();
    std::mt19937_64 random(options.seed);
    action_picker pick_action(random);
    std::uniform_real_distribution<double> unit(0.0, 1.0);

    std::vector<plan_node> nodes;
    std::vector<cell> cells;
    cell_index index;
    search_result result;
    result.seed = options.seed;
    double found_at = 0.0;

    const replica_state first = run.save();
    cells.push_back({first, first, -1, progress(run)});
    std::vector<twin_states> twin_cells;
    if (options.twins) {
        twin_cells.push_back({first, first});
    }
    index.insert(key_of(first), 0);

    // The most advanced cells, refreshed now and then.
    std::vector<int> leaders{0};
    long iterations = 0;
    double reported_at = -1e9;

    // The cells that hold the plan ending in node from its drift_from'th
    // segment on (keys: the states after each segment).
    auto mark_drifting = [&](std::size_t drift_from, const std::vector<cell_key>& keys, int node) {
        std::vector<int> path;
        for (int n = node; n >= 0; n = nodes[n].parent) {
            path.push_back(n);
        }
        std::reverse(path.begin(), path.end());
        for (std::size_t i = drift_from; i < keys.size() && i < path.size(); i++) {
            const int c = index.find(keys[i]);
            if (c > 0 && cells[c].node == path[i]) {
                cells[c].drifting = true;
            }
        }
    };

    // The twins' part of segment a after node (-1 at the start): the late
    // twin plays it; the early twin, a segment behind, plays node's segment
    // now that it knows what follows. False when either crashed.
    auto twin_steps = [&](replica& r, replica_state& late, replica_state& early, int after,
                          action a) {
        const action* before = after >= 0 ? &nodes[after].a : nullptr;
        if (!play_twin(r, late, [&](int f) { return late_keys(before, a, f); })) {
            return false;
        }
        if (after < 0) {
            return true;
        }
        const bool first_segment = nodes[after].parent < 0;
        return play_twin(r, early,
                         [&](int f) { return early_keys(nodes[after].a, a, first_segment, f); });
    };
    // At the plan's finish in segment a: the early twin still has that
    // segment to play; then both must finish.
    auto twins_finish = [&](replica& r, replica_state& late, replica_state& early, action a,
                            bool first_segment) {
        return play_twin(r, early, [&](int f) { return early_keys(a, a, first_segment, f); }) &&
               twin_finishes(r, late, a) && twin_finishes(r, early, a);
    };

    // Whether a state reached would join the archive: a new situation, or
    // one reached earlier. But a situation tried many times may be a doomed
    // one (a bike about to crash), so a later arrival takes its place too.
    auto worth_keeping = [&](const replica_state& now) {
        const int found = index.find(key_of(now));
        if (found == cell_index::NONE) {
            return true;
        }
        const cell& c = cells[found];
        return now.frame < c.state.frame || c.chosen >= WORN_OUT || c.drifting;
    };
    auto keep_cell = [&](const reached& r, const replica_state& shadow) {
        const cell_key key = key_of(r.state);
        const int found = index.find(key);
        if (found == cell_index::NONE) {
            index.insert(key, static_cast<int>(cells.size()));
            cells.push_back({r.state, shadow, r.node, r.progress});
            if (options.twins) {
                twin_cells.push_back({r.late, r.early});
            }
        } else if (worth_keeping(r.state)) {
            cells[found] = {r.state, shadow, r.node, r.progress};
            if (options.twins) {
                twin_cells[found] = {r.late, r.early};
            }
        }
    };
    // The segments played since the cell picked, and the states among them
    // worth keeping, each with the number of its segment.
    std::vector<played_segment> played;
    std::vector<reached> waiting;
    std::vector<std::size_t> waiting_after;
    // The shadow is played only as far as the last state worth keeping:
    // most segments reach no such state, and their shadow would be wasted.
    // The states before the shadow drifted away are kept.
    auto keep_behind_shadow = [&](const replica_state from) {
        run.restore(from);
        run.set_clock_origin(SHADOW_ORIGIN);
        std::size_t next = 0;
        try {
            for (std::size_t i = 0; next < waiting.size(); i++) {
                if (!play_segment(run, played[i].a) ||
                    distance_between(run.bike().chassis.pos, played[i].place) > SHADOW_DRIFT) {
                    break;
                }
                if (waiting_after[next] == i) {
                    const replica_state shadow = run.save();
                    keep_cell(waiting[next], shadow);
                    next++;
                }
            }
        } catch (const run_broke_off&) {
        }
        run.set_clock_origin(0.0);
    };

    // Now and then, the best cell is put up for the other searches, and the
    // best of theirs taken when it ranks clearly above it.
    double traded_at = 0.0;
    double put_rank = -1e18;
    auto exchange_now = [&] {
        if (!options.exchange || options.twins ||
            seconds_since(start) - traded_at < EXCHANGE_SECONDS) {
            return false;
        }
        traded_at = seconds_since(start);
        return true;
    };
    auto trade_situations = [&] {
        const int best = leaders[0];
        const double best_rank = rank_of(cells[best]);
        if (!cells[best].drifting && best_rank > put_rank) {
            put_rank = best_rank;
            options.exchange->put(options.search_number, {cells[best].state, cells[best].shadow,
                                                          plan_of(nodes, cells[best].node),
                                                          cells[best].progress, best_rank});
        }
        // Half the searches follow the best of all; the other half keep to
        // their own ways, which on some levels are the ones that get there.
        situation_exchange::offer taken;
        if (options.search_number % 2 == 0 ||
            !options.exchange->take_better(options.search_number, best_rank + EXCHANGE_MARGIN,
                                           taken)) {
            return;
        }
        int node = -1;
        for (const action a : taken.plan) {
            nodes.push_back({node, a});
            node = static_cast<int>(nodes.size()) - 1;
        }
        const cell_key key = key_of(taken.state);
        int c = index.find(key);
        if (c == cell_index::NONE) {
            c = static_cast<int>(cells.size());
            index.insert(key, c);
            cells.push_back({});
        }
        cells[c] = {taken.state, taken.shadow, node, taken.progress};
        leaders.insert(leaders.begin(), c);
    };

    auto pick_cell = [&]() -> int {
        bool from_leaders = unit(random) < 0.6;
        for (;;) {
            const int c = from_leaders ? leaders[random() % leaders.size()]
                                       : static_cast<int>(random() % cells.size());
            if (cells[c].drifting) {
                // The leaders may all be drifting until they are picked anew.
                from_leaders = false;
                continue;
            }
            if (unit(random) < 1.0 / std::sqrt(1.0 + cells[c].chosen)) {
                return c;
            }
        }
    };

    const auto stopped = [&] {
        return options.stop && options.stop->load(std::memory_order_relaxed);
    };
    while (seconds_since(start) < options.seconds && !stopped() &&
           !(result.found && seconds_since(start) - found_at > options.improve_seconds)) {
        if (iterations++ % 500 == 0) {
            leaders.resize(cells.size());
            for (std::size_t i = 0; i < cells.size(); i++) {
                leaders[i] = static_cast<int>(i);
            }
            const std::size_t keep =
                std::min(cells.size(), std::max<std::size_t>(20, cells.size() / 30));
            std::partial_sort(leaders.begin(), leaders.begin() + keep, leaders.end(),
                              [&](int a, int b) { return rank_of(cells[a]) > rank_of(cells[b]); });
            leaders.resize(keep);
            if (exchange_now()) {
                trade_situations();
            }
            if (options.report && seconds_since(start) - reported_at >= options.report_seconds) {
                reported_at = seconds_since(start);
                options.report(progress_of(cells, run.food_total(), reported_at));
            }
            if (options.verbose && iterations % 20000 == 1) {
                const cell& best = cells[leaders[0]];
                std::fprintf(
                    stderr,
                    "solver: %.0f s, %zu cells, best progress %.1f at (%.1f, %.1f) after %.1f s\n",
                    seconds_since(start), cells.size(), best.progress,
                    best.state.bike.chassis.pos.x, best.state.bike.chassis.pos.y,
                    best.state.frame / 60.0);
            }
        }
        const int chosen = pick_cell();
        cells[chosen].chosen++;
        played.clear();
        waiting.clear();
        waiting_after.clear();
        run.restore(cells[chosen].state);
        replica_state shadow = cells[chosen].shadow;
        replica_state late = options.twins ? twin_cells[chosen].late : replica_state{};
        replica_state early = options.twins ? twin_cells[chosen].early : replica_state{};
        int node = cells[chosen].node;
        const int length = 1 + static_cast<int>(random() % 15);
        action a = pick_action();
        for (int step = 0; step < length; step++) {
            if (step > 0 && unit(random) < 0.3) {
                a = pick_action();
            }
            // A turn is one press; holding on means going on without it.
            if (step > 0 && (a == TURN_THROTTLE || a == TURN_COAST) && nodes[node].a == a) {
                a = a == TURN_THROTTLE ? THROTTLE : COAST;
            }
            bool going;
            try {
                going = play_segment(run, a);
            } catch (const run_broke_off&) {
                break;
            }
            result.segments++;
            if (options.twins) {
                const replica_state now = run.save();
                const bool twins_go = twin_steps(run, late, early, node, a);
                run.restore(now);
                if (!twins_go) {
                    break;
                }
            }
            nodes.push_back({node, a});
            node = static_cast<int>(nodes.size()) - 1;
            if (run.finished()) {
                const int finish_time = run.finish_time();
                if (options.twins && (!result.found || finish_time < result.finish_time)) {
                    const replica_state now = run.save();
                    const bool held = twins_finish(run, late, early, a, nodes[node].parent < 0);
                    run.restore(now);
                    if (!held) {
                        result.twin_fragile++;
                        break;
                    }
                }
                std::size_t drift_from = 0;
                std::vector<cell_key> keys;
                if ((!result.found || finish_time < result.finish_time) &&
                    !holds_with_other_clocks(run, first, plan_of(nodes, node), finish_time,
                                             drift_from, keys)) {
                    result.fragile++;
                    mark_drifting(drift_from, keys, node);
                    if (options.verbose) {
                        std::fprintf(stderr,
                                     "solver: finished in %d at %.1f s, but not with other "
                                     "clocks (drifting from segment %zu of %zu)\n",
                                     finish_time, seconds_since(start), drift_from, keys.size());
                    }
                } else if (!result.found || finish_time < result.finish_time) {
                    if (!result.found) {
                        found_at = seconds_since(start);
                    }
                    result.found = true;
                    result.finish_time = finish_time;
                    result.plan = plan_of(nodes, node);
                    if (options.verbose) {
                        std::fprintf(stderr, "solver: finished in %d at %.1f s\n",
                                     result.finish_time, seconds_since(start));
                    }
                }
                break;
            }
            if (!going || run.frames() > options.frame_limit) {
                break;
            }
            const replica_state now = run.save();
            if (options.twins) {
                if (shadow_drift(run, shadow, a, now) > SHADOW_DRIFT) {
                    break;
                }
                keep_cell({now, late, early, node, progress(run)}, shadow);
                continue;
            }
            played.push_back({a, now.bike.chassis.pos});
            if (worth_keeping(now)) {
                waiting.push_back({now, late, early, node, progress(run)});
                waiting_after.push_back(played.size() - 1);
            }
        }
        if (!waiting.empty()) {
            keep_behind_shadow(cells[chosen].shadow);
        }
    }
    result.cells = cells.size();
    return result;
}
