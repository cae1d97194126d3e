// bench_fingerprint: a digest of long physics runs on every internal level,
// for checking that an optimisation of the physics keeps every double the
// same. Run it before and after a change and compare the output:
//
//   bench_fingerprint > before.txt; (change, rebuild); bench_fingerprint | diff before.txt -
//
// Each run steps one bike with step_bike under a fixed pseudo-random
// sequence of controls (throttle, brake, both rotations, turning round,
// changes of gravity), hashing the complete bike state after every step.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include <algorithm>
#include <cstdlib>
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

std::string run(level& lev, segment_grid& grid, int pattern) {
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
            step_bike(grid, m, t, STEP, controls.throttle(), controls.brake(), controls.cw(),
                      controls.ccw(), &impacts);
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

int main() {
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
            std::printf("level %2d pattern %d: %s\n", n, pattern,
                        run(loaded.lev, loaded.grid, pattern).c_str());
        }
    }
    return 0;
}
