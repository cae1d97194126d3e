#include "play/run_loop.h"

#include <cmath>
#include <cstdio>

#include "base/fatal.h"
#include "base/files.h"
#include "level/level.h"
#include "platform/keyboard.h"
#include "platform/timer.h"
#include "replay/recorder.h"
#include "sim/bike.h"
#include "sim/event_queue.h"
#include "sim/flag_tag.h"
#include "sim/object_rules.h"
#include "sim/run_start.h"
#include "sim/sound_hooks.h"
#include "sim/view_hooks.h"

play_settings current_play_settings;
rider_state rider_state_a;
rider_state rider_state_b;
int first_dead_player = 0;
int player_a_finished = 0;

namespace {

constexpr double SIMULATION_PER_CLOCK = 0.0024;
constexpr double MAX_STEP = 0.0055;
constexpr double MIN_TARGET = 1e-6;
constexpr double CLOCK_PER_SECOND = 182.0;  // timer_get units, rounded as the waits use them
constexpr double END_WAIT = 1000.0 / 1000.0 * CLOCK_PER_SECOND;
constexpr double REPLAY_END_WAIT = 400.0 / 1000.0 * CLOCK_PER_SECOND;

void wait_clock(double units) {
    const double start = timer_get();
    while (timer_get() - start < units) {
    }
}

// Objects to play positions, bikes to the start; returns nothing, sets the
// food total.
void prepare_level() {
    physics_setup();
    if (!current_level) {
        internal_error("lejatszo-ban !Ptop!");
    }
    connect_impact_events();
    prepare_play_image_positions();
    current_level->flip_objects();
    current_level->sort_objects_for_play();
    current_play_mode.total_food = prepare_run(*current_level, &bike_a);
    prepare_run(*current_level, &bike_b);
}

void start_players(int keep_shown_a, int keep_shown_b) {
    clear_rider_state(rider_state_a);
    clear_rider_state(rider_state_b);
    rider_state_a.shown = keep_shown_a;
    rider_state_b.shown = keep_shown_b;
    new_run_reset(bike_a);
    new_run_reset(bike_b);
    sound_start(0);
    if (!current_play_mode.single) {
        sound_start(1);
    }
    flag_tag_start();
    bike_a.food_eaten = 0;
    bike_b.food_eaten = 0;
}

// After a run or replay left with Esc: the average frame rate into an
// existing f_rate.inf.
void write_frame_rate(int frames, double clock) {
    if (!file_exists("f_rate.inf")) {
        return;
    }
    std::FILE* f = open_file("f_rate.inf", "w");
    if (!f) {
        internal_error("framerate nem nyilik!");
    }
    // A clock still at 0 (Esc on the very first frame) has no rate.
    const int rate = clock > 0.0 ? static_cast<int>(std::trunc(frames / clock * 182.0)) : 0;
    std::fprintf(f, "%d", rate);
    std::fclose(f);
}

// The three screen keys, each told to the view when it goes down.
struct screen_keys {
    int previous[3] = {0, 0, 0};

    void check() {
        const int codes[3] = {current_play_settings.key_bigger, current_play_settings.key_smaller,
                              current_play_settings.key_screenshot};
        const screen_key keys[3] = {screen_key::bigger, screen_key::smaller,
                                    screen_key::screenshot};
        for (int i = 0; i < 3; i++) {
            const int now = key_held(codes[i]);
            if (now && !previous[i]) {
                view_screen_key(keys[i]);
            }
            previous[i] = now;
        }
    }
};

void draw(double s, const view_toggles& toggles, int& first_frame, int replay) {
    frame_view frame;
    frame.time = s;
    frame.player_a = &rider_state_a;
    frame.player_b = &rider_state_b;
    frame.single = current_play_mode.single;
    frame.toggles = &toggles;
    frame.first_frame = first_frame;
    frame.replay = replay;
    view_draw_frame(frame);
    first_frame = 0;
}

void run_sounds() {
    sound_suspension(current_play_mode.single ? rider_state_a.bump
                                              : rider_state_a.bump + rider_state_b.bump);
    sound_engine(0, rider_state_a.engine, rider_state_a.throttle);
    if (!current_play_mode.single) {
        sound_engine(1, rider_state_b.engine, rider_state_b.throttle);
    }
}

void stop_engine_sounds() {
    sound_engine(0, 1.0, 0);
    sound_engine(1, 1.0, 0);
}

void finish_recorders() {
    recorder_a->finish();
    recorder_b->finish();
}

// Input of one player in play, after the frame's steps.
void play_input(bike& m, const player_controls& controls, rider_state& v, rider_state& other,
                int dead, recorder& r, int& navigator, int& time, double s) {
    player_view_keys(controls, v, other, navigator, time);
    if (!dead) {
        player_turn_key(m, controls, v);
    }
    player_animations(m, v, &r, s);
}

}  // namespace

int run_level(const char* level_name) {
    create_recorders();
    current_play_mode.single = current_play_settings.single;
    current_play_mode.flag_tag = current_play_settings.flag_tag;
    recorder_a->set_flag_tag_mode(current_play_mode.flag_tag);
    recorder_b->set_flag_tag_mode(current_play_mode.flag_tag);
    view_prepare_best_time_text(level_name);
    replay_multiplayer = current_play_mode.single ? 0 : 1;

    prepare_level();
    view_request_redraw();
    double s = 0.0;
    event_clear();
    timer_reset();
    start_players(1, 1);

    const bool single = current_play_mode.single != 0;
    int dead_a = 0;
    int dead_b = 0;
    int stopped_a = 0;
    int stopped_b = 0;
    int frames = 0;
    int first_frame = 1;
    screen_keys keys;
    first_dead_player = 0;
    player_a_finished = 0;

    for (;;) {
        double target = timer_get() * SIMULATION_PER_CLOCK;
        if (target < MIN_TARGET) {
            target = MIN_TARGET;
        }
        while (s <= target - MIN_TARGET) {
            double dt = MAX_STEP;
            if (s + MAX_STEP > target) {
                dt = target - s;
            }
            int time_a = 0;
            int time_b = 0;
            int finished_a = 0;
            int finished_b = 0;
            if (!dead_a) {
                tick(bike_a, current_play_settings.controls_a, rider_state_a, *recorder_a, s, dt,
                     &time_a, &finished_a, &dead_a);
            }
            if (!single && !dead_b) {
                tick(bike_b, current_play_settings.controls_b, rider_state_b, *recorder_b, s, dt,
                     &time_b, &finished_b, &dead_b);
            }
            if (!(dead_a && dead_b)) {
                if (dead_a) {
                    first_dead_player = 1;
                }
                if (dead_b) {
                    first_dead_player = 2;
                }
            }
            if (!single) {
                if (dead_a && !stopped_a) {
                    sound_player_stopped(0);
                    stopped_a = 1;
                }
                if (dead_b && !stopped_b) {
                    sound_player_stopped(1);
                    stopped_b = 1;
                }
            }
            const bool end =
                single ? (finished_a || dead_a) : (finished_a || finished_b || (dead_a && dead_b));
            if (end) {
                const bool has_time = finished_a || finished_b;
                const int result = finished_b ? time_b : time_a;
                if (!(dead_a && dead_b)) {
                    first_dead_player = 0;
                }
                player_a_finished = finished_a;
                stop_engine_sounds();
                sound_event(has_time ? EVENT_FINISHED : EVENT_DIED, 0.999);
                wait_clock(END_WAIT);
                sound_stop();
                current_level->unflip_objects();
                finish_recorders();
                return has_time ? result : -1;
            }
            s = s + dt;
        }

        if (!single && current_play_mode.flag_tag) {
            flag_tag_update(bike_a, bike_b, s);
        }
        run_sounds();
        play_input(bike_a, current_play_settings.controls_a, rider_state_a, rider_state_b, dead_a,
                   *recorder_a, play_toggles.navigator_a, play_toggles.time_a, s);
        if (!single) {
            play_input(bike_b, current_play_settings.controls_b, rider_state_b, rider_state_a,
                       dead_b, *recorder_b, play_toggles.navigator_b, play_toggles.time_b, s);
        }
        draw(s, play_toggles, first_frame, 0);
        keys.check();
        if (key_held(KEY_ESC)) {
            break;
        }
        frames++;
    }

    first_dead_player = 0;
    const double clock = timer_get();
    sound_stop();
    write_frame_rate(frames, clock);
    current_level->unflip_objects();
    finish_recorders();
    return -1;
}

namespace {

// One player's frame of a replay at time t; false once its recording ended.
bool replay_player(bike& m, const player_controls& controls, rider_state& v, rider_state& other,
                   recorder& r, int& navigator, int& time, double t) {
    player_view_keys(controls, v, other, navigator, time);
    const bool going = r.recall(t, m, v) != 0;
    head_update(m);
    int type;
    double value;
    int subject;
    while (r.next_due_event(t, &type, &value, &subject)) {
        if (subject < 0) {
            sound_event(type, value);
            if (type == EVENT_ROTATE_CW || type == EVENT_ROTATE_CCW) {
                v.last_rotation_time = t;
                v.last_rotation_sense = type == EVENT_ROTATE_CW ? 1 : 0;
            }
        } else {
            handle_object_touch(subject, m.food_eaten, m);
        }
    }
    player_animations(m, v, nullptr, t);
    return going;
}

}  // namespace

int replay_loop(const char* level_name, int keep_shown) {
    create_recorders();
    view_request_redraw();
    current_play_mode.single = replay_multiplayer ? 0 : 1;
    current_play_mode.flag_tag = recorder_a->flag_tag_mode();
    view_prepare_best_time_text(level_name);
    prepare_level();
    view_request_redraw();
    event_clear();
    timer_reset();
    start_players(keep_shown ? replay_shown_a : 1, keep_shown ? replay_shown_b : 1);

    const bool single = current_play_mode.single != 0;
    int ended_a = 0;
    int ended_b = single ? 1 : 0;
    int frames = 0;
    int first_frame = 1;
    int result = 0;
    screen_keys keys;

    for (;;) {
        const double t = timer_get() * SIMULATION_PER_CLOCK;
        if (!replay_player(bike_a, current_play_settings.controls_a, rider_state_a, rider_state_b,
                           *recorder_a, replay_toggles.navigator_a, replay_toggles.time_a, t) &&
            !ended_a) {
            ended_a = 1;
            if (!single) {
                sound_player_stopped(0);
            }
        }
        if (!single &&
            !replay_player(bike_b, current_play_settings.controls_b, rider_state_b, rider_state_a,
                           *recorder_b, replay_toggles.navigator_b, replay_toggles.time_b, t) &&
            !ended_b) {
            ended_b = 1;
            sound_player_stopped(1);
        }
        if (ended_a && ended_b) {
            break;
        }
        if (!single) {
            flag_tag_replay_update(t);
        }
        run_sounds();
        draw(t, replay_toggles, first_frame, 1);
        keys.check();
        if (key_held(KEY_ESC)) {
            write_frame_rate(frames, timer_get());
            result = -1;
            break;
        }
        frames++;
    }

    stop_engine_sounds();
    sound_suspension(0.0);
    wait_clock(REPLAY_END_WAIT);
    sound_stop();
    current_level->unflip_objects();
    replay_shown_a = rider_state_a.shown;
    replay_shown_b = rider_state_b.shown;
    return result;
}
