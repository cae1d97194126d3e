// bench_fingerprint: a digest of long physics runs on every internal level,
// for checking that an optimisation of the physics keeps every double the
// same. Run it before and after a change and compare the output:
//
//   bench_fingerprint > before.txt; (change, rebuild); bench_fingerprint | diff before.txt -
//
// Each run steps one bike with step_bike under a fixed pseudo-random
// sequence of controls (throttle, brake, both rotations, turning round,
// changes of gravity), hashing the complete bike state after every step.
//
//   bench_fingerprint --first-nan   prints instead, for each run whose bike
//                                   state goes non-finite, the first step and
//                                   the values that did (the fingerprint's
//                                   runs, unchanged)

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "archive/archive.h"
#include "base/fatal.h"
#include "base/files.h"
#include "level/internal_levels.h"
#include "level/level.h"
#include "level/level_titles.h"
#include "sim/bike.h"
#include "sim/event_queue.h"
#include "sim/run_start.h"
#include "sim/segment_grid.h"

namespace {

constexpr double STEP = 0.0055;
constexpr int STEPS_PER_RUN = 40000;  // 220 time units, about eight minutes of play
constexpr int PATTERNS = 4;

struct fatal_exit : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void throwing_sink(const fatal_message& m) {
    throw fatal_exit(m.text);
}

// IEEE leaves the sign and payload of a NaN open, processors make different
// default NaNs, and compilers order the operands of + and * as they like:
// runs that blow up to NaN must hash and print the same everywhere, so every
// NaN counts as one value.
double same_nan(double v) {
    return v != v ? std::numeric_limits<double>::quiet_NaN() : v;
}

class digest {
  public:
    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; i++) {
            hash_ = (hash_ ^ p[i]) * 1099511628211ull;
        }
    }
    void add(double v) {
        v = same_nan(v);
        add(&v, sizeof v);
    }
    void add(int v) { add(&v, sizeof v); }
    void add(const vec2& v) {
        add(v.x);
        add(v.y);
    }
    void add(const body& b) {
        add(b.angle);
        add(b.omega);
        add(b.pos);
        add(b.vel);
    }
    void add(const bike& m) {
        add(m.chassis);
        add(m.wheel_front);
        add(m.wheel_rear);
        add(m.head);
        add(m.hip);
        add(m.hip_velocity);
        add(m.bump);
        add(m.brake_offset_front);
        add(m.brake_offset_rear);
        add(m.rot_cw_saved);
        add(m.rot_ccw_saved);
        add(m.direction);
    }
    std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 1469598103934665603ull;
};

// Takes the impacts a step reported into the hash, in the order they came.
void hash_impacts(event_queue& impacts, std::uint64_t& hash) {
    game_event e;
    while (impacts.pop(&e)) {
        std::uint64_t bits = 0;
        const double value = same_nan(e.value);
        std::memcpy(&bits, &value, sizeof bits);
        hash = hash * 31 + bits + static_cast<std::uint64_t>(e.type) * 7 +
               static_cast<std::uint64_t>(e.object + 1);
    }
}

// Controls that change every so often, from a fixed seed per pattern.
class control_source {
  public:
    explicit control_source(int pattern) : state_(0x9E3779B97F4A7C15ull * (pattern + 1)) {}
    void next(bike& m) {
        if (left_ > 0) {
            left_--;
            return;
        }
        const std::uint32_t r = random();
        left_ = 20 + static_cast<int>(r % 200);
        throttle_ = (r >> 8) % 4 != 0;
        brake_ = (r >> 10) % 6 == 0;
        cw_ = (r >> 13) % 9 == 0;
        ccw_ = (r >> 17) % 9 == 1;
        if ((r >> 21) % 23 == 0) {
            m.direction = 1 - m.direction;
        }
        if ((r >> 26) % 41 == 0) {
            m.gravity = static_cast<int>((r >> 6) % 4);
        }
    }
    bool throttle() const { return throttle_; }
    bool brake() const { return brake_; }
    // A rotation key starts an impulse only in the step it is pressed.
    bool cw() const { return cw_ && left_ % 73 == 0; }
    bool ccw() const { return ccw_ && left_ % 79 == 0; }

  private:
    std::uint32_t random() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    std::uint64_t state_;
    int left_ = 0;
    bool throttle_ = false, brake_ = false, cw_ = false, ccw_ = false;
};

// The bike's values by name, as the hash takes them.
std::vector<std::pair<std::string, double>> named_values(const bike& m) {
    std::vector<std::pair<std::string, double>> out;
    auto add_body = [&](const char* name, const body& b) {
        const std::string n = name;
        out.push_back({n + ".angle", b.angle});
        out.push_back({n + ".omega", b.omega});
        out.push_back({n + ".pos.x", b.pos.x});
        out.push_back({n + ".pos.y", b.pos.y});
        out.push_back({n + ".vel.x", b.vel.x});
        out.push_back({n + ".vel.y", b.vel.y});
    };
    add_body("chassis", m.chassis);
    add_body("wheel_front", m.wheel_front);
    add_body("wheel_rear", m.wheel_rear);
    out.push_back({"head.x", m.head.x});
    out.push_back({"head.y", m.head.y});
    out.push_back({"hip.x", m.hip.x});
    out.push_back({"hip.y", m.hip.y});
    out.push_back({"hip_velocity.x", m.hip_velocity.x});
    out.push_back({"hip_velocity.y", m.hip_velocity.y});
    out.push_back({"bump", m.bump});
    out.push_back({"brake_offset_front", m.brake_offset_front});
    out.push_back({"brake_offset_rear", m.brake_offset_rear});
    out.push_back({"rot_cw_saved", m.rot_cw_saved});
    out.push_back({"rot_ccw_saved", m.rot_ccw_saved});
    return out;
}

// Watches a run for the first step after which a value of the bike is not
// finite; says which values, and what they and the controls were before.
class first_nan_watch {
  public:
    void before_step(const bike& m) {
        if (!found_) {
            before_ = m;
        }
    }
    void after_step(const bike& m, int step, bool throttle, bool brake) {
        if (!found_) {
            recent_omega_[step % HISTORY] = m.chassis.omega;
        }
        if (runaway_step_ < 0 && std::fabs(m.chassis.omega) > RUNAWAY_OMEGA) {
            runaway_step_ = step;
            runaway_gravity_ = m.gravity;
        }
        if (found_) {
            return;
        }
        std::string bad;
        for (const auto& [name, value] : named_values(m)) {
            if (!std::isfinite(value)) {
                bad += " " + name + "=" + format(value);
            }
        }
        if (bad.empty()) {
            return;
        }
        found_ = true;
        report_ = "step " + std::to_string(step) + ", gravity " + std::to_string(m.gravity) +
                  ", direction " + std::to_string(m.direction) + (throttle ? ", throttle" : "") +
                  (brake ? ", brake" : "") + ":" + bad + "; the chassis spinning faster than " +
                  format(RUNAWAY_OMEGA) + " since step " + std::to_string(runaway_step_) +
                  " (gravity " + std::to_string(runaway_gravity_) + ");";
        report_ += " chassis.omega of the last steps:";
        for (int back = HISTORY - 1; back >= 1; back--) {
            if (step - back >= 0) {
                report_ += " " + format(recent_omega_[(step - back) % HISTORY]);
            }
        }
        report_ += "; before it:";
        const auto now = named_values(m);
        const auto then = named_values(before_);
        for (std::size_t i = 0; i < now.size(); i++) {
            if (!std::isfinite(now[i].second)) {
                report_ += " " + then[i].first + "=" + format(then[i].second);
            }
        }
    }
    bool found() const { return found_; }
    const std::string& report() const { return report_; }

  private:
    // Far beyond any spin a rider can give the bike.
    static constexpr double RUNAWAY_OMEGA = 1000.0;
    static constexpr int HISTORY = 16;

    static std::string format(double v) {
        char text[40];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }
    bike before_;
    double recent_omega_[HISTORY] = {};
    int runaway_step_ = -1;
    int runaway_gravity_ = -1;
    bool found_ = false;
    std::string report_;
};

std::string run(level& lev, segment_grid& grid, int pattern, first_nan_watch* watch = nullptr) {
    bike m;
    reset_bike(m);
    lev.flip_objects();
    prepare_run(lev, &m);
    lev.unflip_objects();
    new_run_reset(m);
    control_source controls(pattern);
    digest d;
    event_queue impacts;
    std::uint64_t impact_hash = 0;
    double t = 0.0;
    int step = 0;
    std::string end = "ran";
    try {
        for (; step < STEPS_PER_RUN; step++, t += STEP) {
            controls.next(m);
            if (watch) {
                watch->before_step(m);
            }
            step_bike(grid, m, t, STEP, controls.throttle(), controls.brake(), controls.cw(),
                      controls.ccw(), &impacts);
            if (watch) {
                watch->after_step(m, step, controls.throttle(), controls.brake());
            }
            hash_impacts(impacts, impact_hash);
            d.add(m);
        }
    } catch (const fatal_exit& e) {
        // Impacts of the step that failed count as well.
        hash_impacts(impacts, impact_hash);
        end = std::string("fatal \"") + e.what() + "\"";
    }
    char line[200];
    std::snprintf(line, sizeof line, "%016llx impacts %016llx %s %d steps, chassis (%a, %a)",
                  static_cast<unsigned long long>(d.value()),
                  static_cast<unsigned long long>(impact_hash), end.c_str(), step,
                  same_nan(m.chassis.pos.x), same_nan(m.chassis.pos.y));
    return line;
}

// The game directory whose torv.res holds the internal levels.
std::string game_directory() {
    if (const char* dir = std::getenv("TORV_GAME_DIR")) {
        return dir;
    }
    return std::string(TORV_BINARY_DIR) + "/game";
}

std::vector<int> internal_levels_present() {
    std::vector<int> numbers;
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

// Only what the physics reads: the level and its segment grid (no graphics
// set, no level images), so that the program builds on the lowest layers.
struct level_for_physics {
    explicit level_for_physics(int n) : lev(internal_level_file_name(n).c_str()), grid(lev) {
        bike probe;
        reset_bike(probe);
        grid.build_cells(std::max(head_radius, probe.wheel_front.radius));
    }
    ::level lev;
    segment_grid grid;
};
}  // namespace

int main(int argc, char** argv) {
    const bool first_nan = argc == 2 && std::strcmp(argv[1], "--first-nan") == 0;
    if (argc > 1 && !first_nan) {
        std::fprintf(stderr, "usage: bench_fingerprint [--first-nan]\n");
        return 2;
    }
    set_fatal_sink(throwing_sink);
    set_internal_messages_shown(true);
    const std::string archive = game_directory() + "/torv.res";
    try {
        archive_init_from(archive.c_str());
    } catch (const fatal_exit& e) {
        std::fprintf(stderr, "bench_fingerprint: %s: %s\n", archive.c_str(), e.what());
        return 1;
    }
    for (int n : internal_levels_present()) {
        level_for_physics loaded(n);
        for (int pattern = 0; pattern < PATTERNS; pattern++) {
            if (first_nan) {
                first_nan_watch watch;
                run(loaded.lev, loaded.grid, pattern, &watch);
                if (watch.found()) {
                    std::printf("level %2d pattern %d: %s\n", n, pattern, watch.report().c_str());
                }
                continue;
            }
            std::printf("level %2d pattern %d: %s\n", n, pattern,
                        run(loaded.lev, loaded.grid, pattern).c_str());
        }
    }
    return 0;
}
