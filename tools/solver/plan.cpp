/*
 * Turns a plan, a list of actions each held for one segment, into keys frame by frame, plays it on
 * a replica and writes it as script text. Playing and writing both take their keys from keys_of,
 * so they agree. plan_script must play while it writes, because each line's time is read from the
 * run's clock, and it leaves the replica where the plan ended.
 */
#include "plan.h"

#include <cmath>
#include <cstdio>

#include "playable.h"

namespace {

// Run clock units in one second: a run.time() of 0.8736 is written as 2.000.
constexpr double UNITS_PER_SECOND = 0.4368;

// Keys change only between segments; the script's times, cut to the
// millisecond, may bring two changes a millisecond closer.
static_assert(SEGMENT_FRAMES * SCRIPTED_FRAME_SECONDS - 0.001 >= MIN_REPEAT_SECONDS,
              "a person can follow a change every segment");

std::string key_words(const frame_keys& k) {
    std::string words;
    auto add = [&](bool on, const char* word) {
        if (on) {
            words += words.empty() ? word : std::string(" ") + word;
        }
    };
    add(k.throttle, "throttle");
    add(k.brake, "brake");
    add(k.left, "left");
    add(k.right, "right");
    return words.empty() ? "-" : words;
}

// Leaves out turn, which is a press and not a held key; plan_script tests it separately.
bool same_held(const frame_keys& a, const frame_keys& b) {
    return a.throttle == b.throttle && a.brake == b.brake && a.left == b.left && a.right == b.right;
}

}  // namespace

frame_keys keys_of(action a, int frame_in_segment) {
    frame_keys k;
    k.throttle = a == THROTTLE || a == THROTTLE_LEFT || a == THROTTLE_RIGHT || a == TURN_THROTTLE;
    k.brake = a == BRAKE || a == BRAKE_LEFT || a == BRAKE_RIGHT;
    k.left = a == THROTTLE_LEFT || a == LEFT || a == BRAKE_LEFT;
    k.right = a == THROTTLE_RIGHT || a == RIGHT || a == BRAKE_RIGHT;
    // Pressed in the first frame only, so two turn actions in a row are two presses.
    k.turn = (a == TURN_THROTTLE || a == TURN_COAST) && frame_in_segment == 0;
    return k;
}

// False means the run ended, by death or by finishing; ask the replica which.
bool play_segment(replica& run, action a) {
    for (int i = 0; i < SEGMENT_FRAMES; i++) {
        run.frame(keys_of(a, i));
        if (run.dead() || run.finished()) {
            return false;
        }
    }
    return true;
}

std::string plan_script(replica& run, const std::vector<action>& plan, const std::string& header) {
    std::string text = header;
    frame_keys held;
    bool first = true;
    char line[160];
    for (const action a : plan) {
        const frame_keys k = keys_of(a, 0);
        if (first || !same_held(k, held) || k.turn) {
            // The keys of a frame are fed when the frame before it was drawn,
            // at that frame's time; the script's time must not be later.
            const double seconds =
                first && run.frames() == 0
                    ? 0.0
                    : std::floor(run.time() / UNITS_PER_SECOND * 1000.0) / 1000.0;
            const std::string held_words = key_words(k);
            std::snprintf(line, sizeof line, "%.3f %s\n", seconds,
                          !k.turn             ? held_words.c_str()
                          : held_words == "-" ? "turn"
                                              : (held_words + " turn").c_str());
            text += line;
            held = k;
            first = false;
        }
        // The line for the ending segment is already written; later actions are dropped.
        if (!play_segment(run, a)) {
            break;
        }
    }
    return text;
}
