/*
 * Replays the changes of a control script against one history per player and key, and collects a
 * text for every press or release that comes too soon. unplayable_changes compares what a line
 * holds with the remembered state of each key to find the presses and releases, and checker
 * measures each of them against the earlier ones before it updates the history. The changes must
 * come in time order, since every test is a difference from the last time stored.
 */
#include "playable.h"

#include <cstdio>

namespace {

// Script times are written to the millisecond; this much less still counts.
constexpr double SLACK = 1e-9;

const char* const KEY_NAMES[5] = {"throttle", "brake", "left", "right", "turn"};
constexpr int TURN = 4;

// The changes of one key so far.
struct key_history {
    bool down = false;
    bool pressed_before = false;
    bool released_before = false;
    double last_press = 0.0;
    double last_release = 0.0;
};

class checker {
  public:
    void press(key_history& k, int key, double t, int line) {
        if (k.pressed_before && t - k.last_press < MIN_REPEAT_SECONDS - SLACK) {
            fault(line, key, "pressed", t - k.last_press, "its last press");
        }
        k.down = true;
        k.pressed_before = true;
        k.last_press = t;
    }
    void release(key_history& k, int key, double t, int line) {
        // Needs an earlier press of this key. The caller releases only keys that are down, so
        // last_press is set by then.
        if (t - k.last_press < MIN_PRESS_SECONDS - SLACK) {
            fault(line, key, "released", t - k.last_press, "its press");
        }
        if (k.released_before && t - k.last_release < MIN_REPEAT_SECONDS - SLACK) {
            fault(line, key, "released", t - k.last_release, "its last release");
        }
        k.down = false;
        k.released_before = true;
        k.last_release = t;
    }
    std::vector<std::string> faults;

  private:
    void fault(int line, int key, const char* what, double after, const char* since) {
        char text[120];
        std::snprintf(text, sizeof text, "line %d: %s %s %.3f s after %s", line, KEY_NAMES[key],
                      what, after, since);
        faults.push_back(text);
    }
};

}  // namespace

std::vector<std::string> unplayable_changes(const control_script& script) {
    checker check;
    key_history keys[2][5];
    int turn_line[2] = {0, 0};
    for (const control_change& c : script.changes) {
        key_history* k = keys[c.player];
        // The last tap's release falls due before this line's changes.
        if (k[TURN].down && k[TURN].last_press + TURN_TAP_SECONDS <= c.seconds + SLACK) {
            // The release is booked at the time it fell due, not at this line's: a tap at 1.000 s
            // is let go at 1.060 s even if the player's next line is at 2.000 s. A fault names the
            // line of the tap.
            check.release(k[TURN], TURN, k[TURN].last_press + TURN_TAP_SECONDS,
                          turn_line[c.player]);
        }
        const bool held[4] = {c.throttle, c.brake, c.left, c.right};
        for (int key = 0; key < 4; key++) {
            if (held[key] && !k[key].down) {
                check.press(k[key], key, c.seconds, c.line);
            } else if (!held[key] && k[key].down) {
                check.release(k[key], key, c.seconds, c.line);
            }
        }
        if (c.turn) {
            if (k[TURN].down) {
                // Tapped again before the last tap was let go.
                check.release(k[TURN], TURN, c.seconds, c.line);
            }
            // A second tap 0.030 s after the first gives at least two faults: the early release
            // above, and this press.
            check.press(k[TURN], TURN, c.seconds, c.line);
            turn_line[c.player] = c.line;
        }
    }
    return check.faults;
}
