/*
 * Runs one player's share of a simulation step and of a frame's input. tick reads the driving
 * keys, passes them with the event queue to step_bike, tests the head, then records the step and
 * works off the queue as sounds or object touches. The player_ functions handle key edges and
 * animations and keep their memory between calls in rider_state: last_rotation_time, for one, is
 * set by tick and read by player_animations. The times passed in must not fall behind those kept
 * there, or the checks end in internal_error.
 */
#include "play/game_tick.h"

#include <cmath>

#include "base/fatal.h"
#include "base/files.h"
#include "base/portable_math.h"
#include "level/level.h"
#include "play/run.h"
#include "replay/recorder.h"
#include "sim/bike.h"
#include "sim/event_queue.h"
#include "sim/flag_tag.h"
#include "sim/object_rules.h"
#include "sim/rider_state.h"
#include "sim/sound_hooks.h"
#include "sim/view_hooks.h"

namespace {

// At most one rotation start per this many time units.
constexpr double ROTATION_PAUSE = 0.4;
constexpr double TURN_TIME = 0.35;
constexpr double SLIDE_TIME = 0.5;
// A second is 0.4368 time units: s = 10 gives 2289.4, which tick cuts to 2289, or 22.89 s.
constexpr double HUNDREDTHS_PER_UNIT = 100.0 / 0.4368;

bool held(const key_source& keys, int code) {
    return keys.held(code);
}

// A key that went from released to held since the last look.
bool pressed(const key_source& keys, int code, int& previous) {
    // previous is updated on each call, so a key kept down gives one edge until it is released.
    const int now = keys.held(code) ? 1 : 0;
    const bool edge = now && !previous;
    previous = now;
    return edge;
}

// A head touch in Flag Tag: back to the start, the flag to the other player.
void restart_at_start(run& run, bike& m, rider_state& v) {
    reset_bike(m);
    m.chassis.pos += run.start_offset;
    m.wheel_front.pos += run.start_offset;
    m.wheel_rear.pos += run.start_offset;
    m.hip += run.start_offset;
    // Saved around the clear, so that a restart does not change whether this player's view is
    // shown.
    const int shown = v.shown;
    clear_rider_state(v);
    v.shown = shown;
    flag_tag_state& flag = run.flag_tag;
    // holder is 1 while a has the flag and 0 while b has it; a head touch by the player without it
    // changes nothing.
    const bool is_a = &m == &run.bikes.a;
    if (is_a && flag.holder) {
        flag.holder = 0;
    } else if (!is_a && !flag.holder) {
        flag.holder = 1;
    }
}

}  // namespace

int read_rotation_marker() {
    return file_exists("fordit.inf") ? 0 : 1;
}

double engine_value(const bike& m) {
    const double omega = m.direction == 0 ? m.wheel_rear.omega : m.wheel_front.omega;
    // A wheel at rest gives 1; omega 40 gives x = 1 and 2 - 1/e, about 1.63.
    const double x = std::fmin(30.0, std::fabs(omega) * 0.025);
    return 2.0 - portable_exp(-x);
}

void tick(run& run, bike& m, const player_controls& controls, rider_state& v, recorder& r, double s,
          double dt, int* finish_time, int* finished, int* dead) {
    event_queue& events = run.rules.events;
    const play_mode& mode = run.rules.mode;
    bool cw = false;
    bool ccw = false;
    // The pause is tested once for both keys: held together they start both rotations in one step,
    // and the sense kept is 0.
    if (s > v.last_rotation_time + ROTATION_PAUSE) {
        const int cw_key = run.normal_rotation ? controls.rotate_right : controls.rotate_left;
        const int ccw_key = run.normal_rotation ? controls.rotate_left : controls.rotate_right;
        cw = held(*run.keys, cw_key);
        ccw = held(*run.keys, ccw_key);
        if (cw) {
            v.last_rotation_time = s;
            v.last_rotation_sense = 1;
            events.push(EVENT_ROTATE_CW, 0.99, -1);
        }
        if (ccw) {
            v.last_rotation_time = s;
            v.last_rotation_sense = 0;
            events.push(EVENT_ROTATE_CCW, 0.99, -1);
        }
    }
    const bool throttle = held(*run.keys, controls.throttle);
    step_bike(run.played.grid, m, s, dt, throttle, held(*run.keys, controls.brake), cw, ccw,
              &events);

    if (head_and_objects(run.rules, run.played, m)) {
        v.bump = 0.0;
        // Outside the range of engine_value, which starts at 1.
        v.engine = -1.0;
        v.throttle = 0;
        // Stored before restart_at_start moves the bike, so the recorder gets the place of the
        // touch.
        r.store(s + dt, m, v, run.flag_tag);
        if (!mode.flag_tag || mode.single) {
            *dead = 1;
            return;
        }
        restart_at_start(run, m, v);
    }

    v.bump = m.bump;
    v.engine = engine_value(m);
    v.throttle = throttle ? 1 : 0;
    r.store(s + dt, m, v, run.flag_tag);

    game_event e;
    while (events.pop(&e)) {
        if (e.object < 0) {
            sound_event(e.type, e.value);
        } else {
            const int result = handle_object_touch(run.rules, run.played.level, run.bikes, e.object,
                                                   m.food_eaten, m);
            // Results other than 0 and 1 end nothing; the event is still recorded below, and the
            // loop goes on until the queue is empty.
            if (result == 0) {
                *dead = 1;
            } else if (result == 1) {
                *finish_time = static_cast<int>(s * HUNDREDTHS_PER_UNIT);
                *finished = 1;
            }
        }
        r.add_event(s, e.type, e.value, e.object);
    }
}

double slide_after_turn(double elapsed, int d) {
    if (elapsed < 0.0) {
        internal_error("baljobbszamol-ban eltelt < 0!");
    }
    // The two directions mirror each other: 0.125 after the change the slide is 0.75 for d = 1 and
    // 0.25 for d = 0.
    if (d != 0) {
        return elapsed > SLIDE_TIME ? 0.0 : 1.0 - elapsed / SLIDE_TIME;
    }
    return elapsed > SLIDE_TIME ? 1.0 : elapsed / SLIDE_TIME;
}

void turn_animation_update(turn_animation& a, recorder* r, double s, int d) {
    if (d != a.direction) {
        a.change_time = s;
        // With slide_start 0 and a change to 1 at s = 0.2, the slide stands at 0.4; the new start
        // is -0.1, and 1 - 0.3 / 0.5 is 0.4 again, so nothing jumps.
        const double e = s - a.slide_start;
        // A slide still running turns back from where it stands.
        a.slide_start = e < SLIDE_TIME ? s + e - SLIDE_TIME : s;
        a.direction = d;
        if (r) {
            sound_event(EVENT_TURNED, 0.99);
            r->add_event(s, EVENT_TURNED, 0.99, -1);
        }
    }
    a.turn_progress = (s - a.change_time) / TURN_TIME;
    if (a.turn_progress < 0.0) {
        internal_error("lejatszo-ban forgas < 0.0!");
    }
    if (a.turn_progress > 1.0) {
        a.turn_progress = 1.0;
    }
    a.slide = slide_after_turn(s - a.slide_start, d);
}

void player_view_keys(run_view* view, const key_source& keys, const player_controls& controls,
                      rider_state& v, rider_state& other, int& navigator, int& time) {
    if (pressed(keys, controls.toggle_show, v.previous_toggle_show)) {
        if (view) {
            view->request_redraw();
        }
        // The last view shown cannot be hidden: with the other one hidden, the key shows both.
        if (other.shown == 1) {
            v.shown = !v.shown;
        } else {
            v.shown = 1;
            other.shown = 1;
        }
    }
    if (pressed(keys, controls.toggle_navigator, v.previous_toggle_navigator)) {
        navigator = !navigator;
    }
    if (pressed(keys, controls.toggle_time, v.previous_toggle_time)) {
        time = !time;
    }
}

void player_turn_key(bike& m, const key_source& keys, const player_controls& controls,
                     rider_state& v) {
    if (pressed(keys, controls.change_direction, v.previous_change_direction)) {
        m.direction = 1 - m.direction;
        head_update(m);
    }
}

void player_animations(bike& m, rider_state& v, recorder* r, double s) {
    turn_animation_update(v.direction_animation, r, s, m.direction);
    m.shown_direction = m.gravity != 0 ? m.direction : 1 - m.direction;
    // No recorder here, so one turn is not sounded and logged twice.
    turn_animation_update(v.shown_direction_animation, nullptr, s, m.shown_direction);
    // Falls from 1 at the start of a rotation to 0 after ROTATION_PAUSE: 0.1 later it is 0.75.
    v.rotation_effect = 1.0 - (s - v.last_rotation_time) / ROTATION_PAUSE;
    if (v.rotation_effect < 0.0) {
        v.rotation_effect = 0.0;
    }
    if (v.rotation_effect > 1.00001) {
        internal_error("pvalt->ugrasnagysag > 1.00001!");
    }
}
