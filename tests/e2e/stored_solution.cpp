#include "stored_solution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/headless/headless_backend.h"
#include "platform/timer.h"
#include "support/fatal_test.h"

namespace e2e {

namespace {

const std::string SOURCES = std::string(TORV_SOURCE_DIR) + "/assets/levels/";

constexpr double FRAME = HEADLESS_FRAME_SECONDS;
static_assert(HEADLESS_FRAME_SECONDS == SCRIPTED_FRAME_SECONDS,
              "the game's frames and the stored runs' frames have the same length");

// A turn is a tap: a person's shortest press, 60 ms, in whole frames (four,
// 67 ms). Stored runs have their taps of the turn key at least 125 ms
// apart, so the key is always up again before the next one.
constexpr int TURN_HELD_FRAMES = 4;

// A script's seconds are simulation time / 0.4368; the game's clock runs at
// about 182.07 units a second, 0.0024 simulation time each, so a frame of
// 1/60 s is a little more than 1/60 of a script's second.
constexpr double SCRIPT_UNITS_PER_SECOND = 0.4368;
constexpr double FRAME_UNITS = FRAME * TIMER_TICKS_PER_SECOND * 10.0 * 0.0024;

// The frame of a scripted run in which a change at `seconds` takes effect:
// the first one that starts at or after it (frame j starts at j frames).
int effect_frame(double seconds) {
    return static_cast<int>(std::ceil(seconds * SCRIPT_UNITS_PER_SECOND / FRAME_UNITS - 1e-6));
}

}  // namespace

const key_name SOLUTION_KEYS[5] = {{KEY_THROTTLE, "up"},
                                   {KEY_BRAKE, "down"},
                                   {KEY_ROTATE_LEFT, "left"},
                                   {KEY_ROTATE_RIGHT, "right"},
                                   {KEY_CHANGE_DIRECTION, "space"}};

const control_lines KEYBOARD_LINES = {{"down up", "down down", "down left", "down right"},
                                      {"up up", "up down", "up left", "up right"},
                                      "down space",
                                      "up space",
                                      TURN_HELD_FRAMES* FRAME};

const control_lines PAD_1_LINES = {
    {"pad 1 axis righttrigger 1", "pad 1 down x", "pad 1 axis leftx -1", "pad 1 down dpright"},
    {"pad 1 axis righttrigger 0", "pad 1 up x", "pad 1 axis leftx 0", "pad 1 up dpright"},
    "pad 1 down b",
    "pad 1 up b",
    TURN_HELD_FRAMES* FRAME};

stored_solution read_stored_solution(const std::string& source) {
    const std::string path = SOURCES + source + ".controls";
    const std::string text = torv_test::read_file(path);
    stored_solution s;
    const std::string mark = "# result: finished ";
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) {
        s.finish = std::atoi(text.c_str() + at + mark.size());
    }
    std::string error;
    if (!parse_control_script(text, path, s.script, error)) {
        ADD_FAILURE() << error;
    }
    return s;
}

int internal_level_number(const std::string& source) {
    std::ifstream in(SOURCES + "internal.txt");
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        ++n;
        if (line == source) {
            return n;
        }
    }
    return 0;
}

std::vector<timed_line> control_events(const control_script& script, double reset,
                                       const control_lines& lines) {
    auto frame_time = [&](int frame) { return reset + (frame + 0.5) * FRAME; };
    std::vector<timed_line> events;
    bool held[4] = {};
    for (const control_change& c : script.changes) {
        const int frame = effect_frame(c.seconds);
        const bool now[4] = {c.throttle, c.brake, c.left, c.right};
        for (int k = 0; k < 4; ++k) {
            if (now[k] != held[k]) {
                events.push_back({frame_time(frame), now[k] ? lines.down[k] : lines.up[k]});
                held[k] = now[k];
            }
        }
        if (c.turn) {
            events.push_back({frame_time(frame), lines.turn_down});
            events.push_back({frame_time(frame) + lines.turn_held, lines.turn_up});
        }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const timed_line& a, const timed_line& b) { return a.at < b.at; });
    return events;
}

std::vector<timed_line> key_events(const control_script& script, double reset) {
    return control_events(script, reset, KEYBOARD_LINES);
}

void add_at(session& s, const timed_line& e) {
    s.event(e.line, e.at - s.now());
}

double choose_level(session& s, const std::string& line) {
    const double chosen = (std::floor((s.now() + 0.5) / FRAME) + 0.5) * FRAME;
    s.event(line, chosen - s.now());
    return chosen + 0.5 * FRAME;
}

void ride_solution(session& s, const stored_solution& solution) {
    const double reset = choose_level(s);
    for (const timed_line& e : key_events(solution.script, reset)) {
        add_at(s, e);
    }
    const double finish = reset + solution.finish / 100.0;
    s.wait(finish + 2.5 - s.now());
    for (const key_name& k : SOLUTION_KEYS) {
        s.release(k.name, 0.05);
    }
}

}  // namespace e2e
