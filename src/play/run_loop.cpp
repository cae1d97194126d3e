/*
 * Runs a level for play and shows recorded replays, each in a loop that follows the hardware clock
 * until the end or a key stops it. Both loops build a local run on the shared bikes and the loaded
 * level, set the mode, prepare the level, reset the timer and start the players, in that order.
 * Play then advances physics in small steps and writes to the recorders; a replay reads poses and
 * events back from them. The level's objects are flipped meanwhile, so each way out has to flip
 * them back.
 */
#include "play/run_loop.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/fatal.h"
#include "base/files.h"
#include "level/level.h"
#include "level/level_object.h"
#include "platform/keyboard.h"
#include "platform/pad.h"
#include "platform/timer.h"
#include "play/run.h"
#include "render/time_display.h"
#include "replay/recorder.h"
#include "sim/bike.h"
#include "sim/event_queue.h"
#include "sim/flag_tag.h"
#include "sim/object_rules.h"
#include "sim/run_start.h"
#include "sim/segment_grid.h"
#include "sim/sound_hooks.h"
#include "sim/view_hooks.h"

namespace {

// Simulation time runs at 0.0024 per clock unit, so one second of 182 units is 0.4368 of
// simulation time.
constexpr double SIMULATION_PER_CLOCK = 0.0024;
// The longest physics step, about 2.3 clock units; a slower frame is split into several steps.
constexpr double MAX_STEP = 0.0055;
// Serves both as the smallest target time and as the slack in the step loop's test, which has to
// be the same value for the first frame to get a step.
constexpr double MIN_TARGET = 1e-6;
constexpr double CLOCK_PER_SECOND = 182.0;  // timer_get units, rounded as the waits use them
constexpr double END_WAIT = 1000.0 / 1000.0 * CLOCK_PER_SECOND;
constexpr double REPLAY_END_WAIT = 400.0 / 1000.0 * CLOCK_PER_SECOND;
constexpr int RESTART_KEY = KEY_BACKSPACE;
constexpr int GHOST_KEY = 'g';

// Spins on the timer without drawing or reading keys, so the last picture stays up meanwhile.
void wait_clock(double units) {
    const double start = timer_get();
    while (timer_get() - start < units) {
    }
}

// The loaded level and its segment grid, which every run and replay rides.
track loaded_track(loaded_level& loaded) {
    level* shown = loaded.current();
    if (!shown) {
        internal_error("lejatszo-ban !Ptop!");
    }
    // Loading for editing drops the grid, so a level from the editor has to be loaded for play
    // before it can be run.
    if (!loaded.grid) {
        internal_error("ecset::ecset !Ptop || !Pszak!");
    }
    return track{*shown, *loaded.grid};
}

// Objects to play positions, bikes to the start; sets the food total.
void prepare_level(run& r) {
    physics_setup(r.bikes);
    level& played = r.played.level;
    // The image positions are taken before the objects are flipped and sorted, and both bikes are
    // prepared after it. Bike B is set up in single-player runs too, since start_offset comes from
    // its call.
    r.rules.placement = prepare_play_image_positions(r.played);
    played.flip_objects();
    played.sort_objects_for_play();
    r.rules.mode.total_food = prepare_run(played, &r.bikes.a).food;
    r.start_offset = prepare_run(played, &r.bikes.b).start_offset;
}

void start_players(run& r, int& next_flag_holder, int keep_shown_a, int keep_shown_b) {
    clear_rider_state(r.rider_a);
    clear_rider_state(r.rider_b);
    // Set after the records are cleared, so that clearing cannot undo the caller's choice.
    r.rider_a.shown = keep_shown_a;
    r.rider_b.shown = keep_shown_b;
    new_run_reset(r.bikes.a);
    new_run_reset(r.bikes.b);
    sound_start(0);
    if (!r.rules.mode.single) {
        sound_start(1);
    }
    flag_tag_start(r.flag_tag, next_flag_holder);
    r.bikes.a.food_eaten = 0;
    r.bikes.b.food_eaten = 0;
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
    // For example, 605 frames in 1820 clock units come to 60.5 and are written as 60.
    std::fprintf(f, "%d", rate);
    std::fclose(f);
}

// The three screen keys, each told to the view when it goes down.
struct screen_keys {
    // Starts at 0, so a screen key already held when the loop starts counts as pressed at the
    // first check, unlike the restart and ghost keys.
    int previous[3] = {0, 0, 0};

    void check(run_view* view, const play_settings& settings) {
        const int codes[3] = {settings.key_bigger, settings.key_smaller, settings.key_screenshot};
        const screen_key keys[3] = {screen_key::bigger, screen_key::smaller,
                                    screen_key::screenshot};
        for (int i = 0; i < 3; i++) {
            const int now = key_held(codes[i]);
            if (now && !previous[i] && view) {
                view->screen_key_pressed(keys[i]);
            }
            previous[i] = now;
        }
    }
};

// True when none of the run's controls or screen keys is code.
bool key_is_free(const play_settings& settings, int code) {
    for (const player_controls* c : {&settings.controls_a, &settings.controls_b}) {
        for (int used :
             {c->throttle, c->brake, c->rotate_right, c->rotate_left, c->change_direction,
              c->toggle_navigator, c->toggle_time, c->toggle_show}) {
            if (used == code) {
                return false;
            }
        }
    }
    for (int used : {settings.key_bigger, settings.key_smaller, settings.key_screenshot}) {
        if (used == code) {
            return false;
        }
    }
    return true;
}

// The restart key, taken when it goes down during the run: a key still held
// from the run before does not restart this one.
struct restart_key {
    // False when the key already serves as a control or a screen key; it then keeps that job and
    // does not restart. Worked out once, from the settings at the start of the run.
    bool usable;
    int previous;

    explicit restart_key(const play_settings& settings)
        : usable(key_is_free(settings, RESTART_KEY)), previous(key_held(RESTART_KEY)) {}

    // Has to be called every frame, because it compares with the state seen at the last call.
    bool pressed() {
        const int now = key_held(RESTART_KEY);
        const bool went_down = now && !previous;
        previous = now;
        return usable && went_down;
    }
};

// The ghost key flips the player's choice when it goes down.
struct ghost_key {
    bool usable;
    int previous;

    explicit ghost_key(const play_settings& settings)
        : usable(key_is_free(settings, GHOST_KEY)), previous(key_held(GHOST_KEY)) {}

    // run_level calls this in every mode, so the choice flips and is marked as changed even when
    // no ghost is loaded.
    void check(ghost_run& ghost) {
        const int now = key_held(GHOST_KEY);
        if (usable && now && !previous) {
            ghost.shown = !ghost.shown;
            ghost.choice_changed = true;
        }
        previous = now;
    }
};

// Poses the ghost at time s (no physics, no events, no sound); false when
// it is not to be drawn.
bool pose_ghost(ghost_run& ghost, double s) {
    if (!ghost.shown) {
        return false;
    }
    // recall wants a flag state to fill; a throwaway one keeps the ghost from touching the run's
    // own flag.
    flag_tag_state no_flag;
    ghost.recording.recall(s, ghost.pose, ghost.rider, no_flag);
    head_update(ghost.pose);
    // The null recorder means that the ghost's animations have nothing to record into. The result
    // of recall is not used, so the ghost is still drawn after its recording has ended.
    player_animations(ghost.pose, ghost.rider, nullptr, s);
    return true;
}

// Reads the mode, so mode.single has to be set before the call.
void prepare_best_time_text(run_view* view, const run& r, const char* level_name) {
    if (view) {
        view->prepare_best_time_text(level_name, r.rules.mode.single);
    }
}

void request_redraw(run_view* view) {
    if (view) {
        view->request_redraw();
    }
}

// Fills a frame_view with pointers into the caller's run, toggles and status text; these have to
// stay alive until draw_frame returns. first_frame is cleared even without a view, so it is 1 for
// a single call.
void draw(run_view* view, const run& r, double s, const view_toggles& toggles, int& first_frame,
          int replay, const char* status_line = nullptr, const ghost_run* ghost = nullptr) {
    const play_mode& mode = r.rules.mode;
    frame_view frame;
    frame.time = s;
    frame.bike_a = &r.bikes.a;
    frame.bike_b = &r.bikes.b;
    frame.player_a = &r.rider_a;
    frame.player_b = &r.rider_b;
    frame.single = mode.single;
    // Null outside two-player Flag Tag, whatever the flag_tag setting says, so the view can test
    // the pointer alone.
    frame.flag_tag = !mode.single && mode.flag_tag ? &r.flag_tag : nullptr;
    frame.toggles = &toggles;
    frame.first_frame = first_frame;
    frame.replay = replay;
    frame.status_line = status_line;
    if (ghost) {
        frame.ghost = &ghost->pose;
        frame.ghost_rider = &ghost->rider;
    }
    if (view) {
        view->draw_frame(frame);
    }
    first_frame = 0;
}

void run_sounds(const run& r) {
    const bool single = r.rules.mode.single != 0;
    // Bike B is not simulated in single-player runs, so its bump is left out there; with two
    // players the one suspension sound gets the sum.
    sound_suspension(single ? r.rider_a.bump : r.rider_a.bump + r.rider_b.bump);
    sound_engine(0, r.rider_a.engine, r.rider_a.throttle);
    if (!single) {
        sound_engine(1, r.rider_b.engine, r.rider_b.throttle);
    }
}

void stop_engine_sounds() {
    sound_engine(0, 1.0, 0);
    sound_engine(1, 1.0, 0);
}

void finish_recorders(recording& recorders) {
    recorders.a.finish();
    recorders.b.finish();
}

// Input of one player in play, after the frame's steps.
void play_input(run_view* view, const key_source& keys, bike& m, const player_controls& controls,
                rider_state& v, rider_state& other, int dead, recorder& r, int& navigator,
                int& time, double s) {
    // View keys are read for a dead player too, while turning is only for the living. The recorder
    // goes to player_animations here, where replays pass null.
    player_view_keys(view, keys, controls, v, other, navigator, time);
    if (!dead) {
        player_turn_key(m, keys, controls, v);
    }
    player_animations(m, v, &r, s);
}

}  // namespace

// Each frame advances the physics to the clock's time, then handles keys, sound and drawing. A
// finish or a final death returns from inside the step loop; Esc and restart break out to the code
// at the end. The caller has loaded the level for play and begun both recorders.
run_result run_level(play_context& play, run_view* view, const play_settings& settings,
                     const char* level_name) {
    run r(play.bikes, loaded_track(play.loaded));
    r.normal_rotation = play.normal_rotation;
    play_mode& mode = r.rules.mode;
    recording& recorders = play.recorders;
    view_toggles& toggles = play.toggles.play;
    mode.single = settings.single;
    mode.flag_tag = settings.flag_tag;
    recorders.a.set_flag_tag_mode(mode.flag_tag);
    recorders.b.set_flag_tag_mode(mode.flag_tag);
    prepare_best_time_text(view, r, level_name);
    // Stored with the recording because replay_loop takes its mode from there and not from the
    // settings.
    recorders.multiplayer = mode.single ? 0 : 1;

    prepare_level(r);
    request_redraw(view);
    double s = 0.0;
    // Reset after the level is prepared; otherwise that time would count as ridden and the first
    // frame would have to catch up with it.
    timer_reset();
    start_players(r, play.next_flag_holder, 1, 1);

    bike& bike_a = play.bikes.a;
    bike& bike_b = play.bikes.b;
    const bool single = mode.single != 0;
    int dead_a = 0;
    int dead_b = 0;
    int stopped_a = 0;
    int stopped_b = 0;
    int frames = 0;
    int first_frame = 1;
    screen_keys keys;
    restart_key restart(settings);
    ghost_run& ghost = play.ghost;
    ghost_key ghost_toggle(settings);
    // Decided once for the run; the ghost key only changes whether a loaded ghost is shown.
    const bool ghost_here = single && ghost.loaded;
    if (ghost_here) {
        ghost.recording.rewind();
        // Copied after bike A has been set up, so the ghost has a complete bike before the first
        // recall poses it.
        ghost.pose = bike_a;
        clear_rider_state(ghost.rider);
    }
    run_result result;
    result.total_food = mode.total_food;

    for (;;) {
        double target = timer_get() * SIMULATION_PER_CLOCK;
        // With the clock still at 0 the target becomes 0.000001, so the loop below runs one tiny
        // step and the first frame is drawn after a tick.
        if (target < MIN_TARGET) {
            target = MIN_TARGET;
        }
        // Catches up in steps of at most MAX_STEP, the last one cut to land on target. A 60th of a
        // second is about 0.00728 of simulation time, giving one step of 0.0055 and one of about
        // 0.00178. The slack stops rounding from causing another, nearly empty step.
        while (s <= target - MIN_TARGET) {
            double dt = MAX_STEP;
            if (s + MAX_STEP > target) {
                dt = target - s;
            }
            int time_a = 0;
            int time_b = 0;
            int finished_a = 0;
            int finished_b = 0;
            // A dead player is no longer ticked, while in a two-player run the other rides on.
            if (!dead_a) {
                tick(r, bike_a, settings.controls_a, r.rider_a, recorders.a, s, dt, &time_a,
                     &finished_a, &dead_a);
            }
            if (!single && !dead_b) {
                tick(r, bike_b, settings.controls_b, r.rider_b, recorders.b, s, dt, &time_b,
                     &finished_b, &dead_b);
            }
            // Notes who died while the other still lives. If B dies first this sets 2, and when A
            // dies later the test fails and the 2 stays.
            if (!(dead_a && dead_b)) {
                if (dead_a) {
                    result.first_dead_player = 1;
                }
                if (dead_b) {
                    result.first_dead_player = 2;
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
            // With two players one finish ends the run for both, but a death ends it only when
            // both are dead.
            const bool end =
                single ? (finished_a || dead_a) : (finished_a || finished_b || (dead_a && dead_b));
            if (end) {
                const bool has_time = finished_a || finished_b;
                const int time = finished_b ? time_b : time_a;
                // The first death counts only when both died; after a finish, or in a
                // single-player run, it is cleared.
                if (!(dead_a && dead_b)) {
                    result.first_dead_player = 0;
                }
                result.player_a_finished = finished_a;
                stop_engine_sounds();
                sound_event(has_time ? EVENT_FINISHED : EVENT_DIED, 0.999);
                // The wait of about a second lets the closing sound be heard before sound_stop.
                wait_clock(END_WAIT);
                sound_stop();
                r.played.level.unflip_objects();
                finish_recorders(recorders);
                // The run is gone after the return, so the flag state is copied out for the screen
                // that follows.
                play.last_flag_tag = r.flag_tag;
                result.time = has_time ? time : -1;
                return result;
            }
            s = s + dt;
        }

        // The flag is updated once per frame, after all physics steps, and not once per step.
        if (!single && mode.flag_tag) {
            flag_tag_update(r.flag_tag, bike_a, bike_b, s);
        }
        run_sounds(r);
        play_input(view, *r.keys, bike_a, settings.controls_a, r.rider_a, r.rider_b, dead_a,
                   recorders.a, toggles.navigator_a, toggles.time_a, s);
        if (!single) {
            play_input(view, *r.keys, bike_b, settings.controls_b, r.rider_b, r.rider_a, dead_b,
                       recorders.b, toggles.navigator_b, toggles.time_b, s);
        }
        const bool ghost_drawn = ghost_here && pose_ghost(ghost, s);
        draw(view, r, s, toggles, first_frame, 0, nullptr, ghost_drawn ? &ghost : nullptr);
        keys.check(view, settings);
        ghost_toggle.check(ghost);
        // Esc is tested before the restart key, so it wins when both go down in the same frame.
        if (control_held(KEY_ESC)) {
            break;
        }
        if (restart.pressed()) {
            result.restart = 1;
            break;
        }
        frames++;
    }

    // Esc and restart both end up here. No time is assigned, so result.time keeps the value it was
    // created with, and an earlier death is forgotten.
    result.first_dead_player = 0;
    // Read before the sound is stopped, so that closing work does not lower the frame rate.
    const double clock = timer_get();
    sound_stop();
    write_frame_rate(frames, clock);
    r.played.level.unflip_objects();
    finish_recorders(recorders);
    play.last_flag_tag = r.flag_tag;
    return result;
}

namespace {

// The state of one player's replay at time t (pose, events due, turn
// animations); false once its recording ended. Events play their sounds
// only when asked: a replay rebuilt after a seek plays none.
bool replay_player_state(run& run, bike& m, rider_state& v, recorder& r, double t,
                         bool with_sound) {
    const bool going = r.recall(t, m, v, run.flag_tag) != 0;
    head_update(m);
    int type;
    double value;
    int subject;
    // Takes every event due by t, one after another. Events are used up as they are read, so going
    // back in time needs a rewind of the recorder.
    while (r.next_due_event(t, &type, &value, &subject)) {
        if (subject < 0) {
            if (with_sound) {
                sound_event(type, value);
            }
            if (type == EVENT_ROTATE_CW || type == EVENT_ROTATE_CCW) {
                // The turn is stamped with the frame's time t, not with a time of its own. One
                // jump over many events would therefore start old turns at t, which is why a
                // rebuild goes through frame-sized steps.
                v.last_rotation_time = t;
                v.last_rotation_sense = type == EVENT_ROTATE_CW ? 1 : 0;
            }
        } else {
            // Object events are applied with or without sound, because food and gravity depend on
            // them.
            handle_object_touch(run.rules, run.played.level, run.bikes, subject, m.food_eaten, m);
        }
    }
    player_animations(m, v, nullptr, t);
    return going;
}

// One player's frame of a replay at time t; false once its recording ended.
bool replay_player(run& run, run_view* view, bike& m, const player_controls& controls,
                   rider_state& v, rider_state& other, recorder& r, int& navigator, int& time,
                   double t) {
    // Only the view keys are live in a replay; turns come from the recording.
    player_view_keys(view, *run.keys, controls, v, other, navigator, time);
    return replay_player_state(run, m, v, r, t, true);
}

// --- Replay controls: pause, seek, speed ---

constexpr int PAUSE_KEY = ' ';
constexpr int BACK_KEY = KEY_LEFT;
constexpr int FORWARD_KEY = KEY_RIGHT;
constexpr int FASTER_KEY = KEY_UP;
constexpr int SLOWER_KEY = KEY_DOWN;
constexpr double CLOCK_UNITS_PER_SECOND = TIMER_TICKS_PER_SECOND * 10.0;
// Indexed by replay_clock::speed. The names in status_text have to keep the same order and length,
// and FASTEST_SPEED has to be the last index.
constexpr double SPEEDS[] = {0.25, 0.5, 1.0, 2.0, 4.0};
constexpr int NORMAL_SPEED = 2;
constexpr int FASTEST_SPEED = 4;
// The frame step of a rebuild when no frame has been timed yet (a 60th of
// a second).
constexpr double DEFAULT_FRAME_CLOCK = CLOCK_UNITS_PER_SECOND / 60.0;

// Where the replay is, in clock units. Until a control is used it is the
// clock itself, so an untouched replay runs exactly as it always has.
struct replay_clock {
    // Set by the first control key and not cleared again; from then on position is added up frame
    // by frame instead of copied from the clock.
    bool touched = false;
    bool paused = false;
    bool seek_pending = false;
    int speed = NORMAL_SPEED;
    double position = 0.0;
    double last_clock = 0.0;
    double frame_clock = DEFAULT_FRAME_CLOCK;  // the last frame's clock step
    // One slot per control key, numbered as in read_keys. All start at 0, so a key held since
    // before the replay counts as pressed at the first reading.
    int previous[5] = {0, 0, 0, 0, 0};

    double advance(double now) {
        // A clock that has not moved keeps the old step, so frame_clock stays above 0;
        // rebuild_replay divides by it.
        if (now > last_clock) {
            frame_clock = now - last_clock;
        }
        if (!touched) {
            position = now;
        } else if (!paused) {
            // Only the time since the last frame is scaled, so a change of speed causes no jump:
            // at 4x a frame of 3 units moves the position by 12. While paused, last_clock still
            // follows the clock, so resuming does not skip ahead.
            position += (now - last_clock) * SPEEDS[speed];
        }
        last_clock = now;
        return position;
    }

    bool went_down(int slot, int code) {
        const int now = key_held(code);
        const bool down = now && !previous[slot];
        previous[slot] = now;
        return down;
    }

    void read_keys() {
        // All five keys are read before any is tested; calling went_down inside the || would stop
        // at the first hit and leave the other slots out of date.
        const bool pause = went_down(0, PAUSE_KEY);
        const bool back = went_down(1, BACK_KEY);
        const bool forward = went_down(2, FORWARD_KEY);
        const bool faster = went_down(3, FASTER_KEY);
        const bool slower = went_down(4, SLOWER_KEY);
        if (pause || back || forward || faster || slower) {
            touched = true;
        }
        if (pause) {
            paused = !paused;
        }
        if (faster && speed < FASTEST_SPEED) {
            ++speed;
        }
        if (slower && speed > 0) {
            --speed;
        }
        if (back || forward) {
            // A seek is one second at normal speed, whatever speed is chosen, and forward wins if
            // both keys go down together. The start is the lower limit; there is no upper one.
            position += (forward ? 1.0 : -1.0) * CLOCK_UNITS_PER_SECOND;
            if (position < 0.0) {
                position = 0.0;
            }
            // The position alone is not enough: food, gravity and flag have to be rebuilt, which
            // replay_loop does in the next frame, even while paused.
            seek_pending = true;
        }
    }
};

// "00:12:34  1/4x  paused": the time and speed at the bottom of the screen.
std::string status_text(const replay_clock& clock, double t) {
    static const char* const speed_names[] = {"1/4x", "1/2x", "1x", "2x", "4x"};
    char time[16];
    time_text_of(simulation_hundredths(t), time);
    std::string text = std::string(time) + "  " + speed_names[clock.speed];
    if (clock.paused) {
        text += "  paused";
    }
    return text;
}

// What a replay is at its start, kept to rebuild it after a seek.
struct replay_start {
    int gravity_a = 0;
    int gravity_b = 0;
    flag_tag_state flag_tag;
};

// Has to be called after prepare_level and start_players and before the first frame, as later
// events change these values.
replay_start remember_start(const run& r) {
    return {r.bikes.a.gravity, r.bikes.b.gravity, r.flag_tag};
}

// A rider record as at the start, keeping what belongs to the viewer (the
// view shown, the keys' previous states).
void restart_rider(rider_state& v) {
    rider_state fresh;
    fresh.shown = v.shown;
    // Without the previous key states, a key held during a seek would look newly pressed and flip
    // its toggle again.
    fresh.previous_change_direction = v.previous_change_direction;
    fresh.previous_toggle_navigator = v.previous_toggle_navigator;
    fresh.previous_toggle_time = v.previous_toggle_time;
    fresh.previous_toggle_show = v.previous_toggle_show;
    v = fresh;
}

// The replay as it stands at time target: everything back to the start, then
// played through without drawing or sound in steps of the frames shown
// (ending on target), so that the food, the gravity, the flag and the turns
// are what an uninterrupted replay has at that time.
void rebuild_replay(run& r, recording& recorders, const replay_start& start, double target,
                    double step) {
    // Food eaten so far is put back, since the events played below eat it again up to target.
    for (level_object* object : r.played.level.objects) {
        if (object && object->type == OBJECT_FOOD) {
            object->active = 1;
        }
    }
    r.rules.events.clear();
    r.bikes.a.food_eaten = 0;
    r.bikes.b.food_eaten = 0;
    r.bikes.a.gravity = start.gravity_a;
    r.bikes.b.gravity = start.gravity_b;
    // Restored from the copy instead of by flag_tag_start, so the player who held the flag at the
    // start holds it again.
    r.flag_tag = start.flag_tag;
    restart_rider(r.rider_a);
    restart_rider(r.rider_b);
    recorders.a.rewind();
    recorders.b.rewind();
    const bool single = r.rules.mode.single != 0;
    // Counts back from target so that the last pass, with k at 0, lands exactly on it. For target
    // 1.0 and step 0.3 there are 3 steps, at times of about 0.1, 0.4, 0.7 and 1.0. step has to be
    // above 0; target 0 gives one pass at 0.
    const long steps = static_cast<long>(std::floor(target / step));
    for (long k = steps; k >= 0; --k) {
        const double t = target - static_cast<double>(k) * step;
        replay_player_state(r, r.bikes.a, r.rider_a, recorders.a, t, false);
        if (!single) {
            replay_player_state(r, r.bikes.b, r.rider_b, recorders.b, t, false);
            flag_tag_replay_update(r.flag_tag, t);
        }
    }
}

}  // namespace

// Each frame turns the clock into a replay time, rebuilds after a seek, poses the riders from
// their recordings and draws. The caller has loaded the level for play and rewound the recorders.
// Returns 0 when the recordings ended and -1 after Esc.
int replay_loop(play_context& play, run_view* view, const play_settings& settings,
                const char* level_name, int keep_shown) {
    run r(play.bikes, loaded_track(play.loaded));
    r.normal_rotation = play.normal_rotation;
    play_mode& mode = r.rules.mode;
    recording& recorders = play.recorders;
    kept_view_toggles& kept = play.toggles;
    view_toggles& toggles = kept.replay;
    request_redraw(view);
    // The mode comes from the recording; the settings given here supply only keys.
    mode.single = recorders.multiplayer ? 0 : 1;
    mode.flag_tag = recorders.a.flag_tag_mode();
    prepare_best_time_text(view, r, level_name);
    prepare_level(r);
    request_redraw(view);
    timer_reset();
    start_players(r, play.next_flag_holder, keep_shown ? kept.replay_shown_a : 1,
                  keep_shown ? kept.replay_shown_b : 1);

    bike& bike_a = play.bikes.a;
    bike& bike_b = play.bikes.b;
    const bool single = mode.single != 0;
    int ended_a = 0;
    // Without a second player B counts as ended from the start, so the end test waits for A alone.
    int ended_b = single ? 1 : 0;
    int frames = 0;
    int first_frame = 1;
    int result = 0;
    screen_keys keys;
    replay_clock clock;
    const replay_start start = remember_start(r);
    std::string status;

    for (;;) {
        const double t = clock.advance(timer_get()) * SIMULATION_PER_CLOCK;
        // Runs before the players are posed. The rebuild ends at this same t, so the events up to
        // it are already used up and are not heard below.
        if (clock.seek_pending) {
            clock.seek_pending = false;
            rebuild_replay(r, recorders, start, t, clock.frame_clock * SIMULATION_PER_CLOCK);
        }
        // replay_player stands first so that it runs in every frame, also for a player whose
        // recording has ended; with ended_a first, that player's view keys would stop working.
        if (!replay_player(r, view, bike_a, settings.controls_a, r.rider_a, r.rider_b, recorders.a,
                           toggles.navigator_a, toggles.time_a, t) &&
            !ended_a) {
            ended_a = 1;
            if (!single) {
                sound_player_stopped(0);
            }
        }
        if (!single &&
            !replay_player(r, view, bike_b, settings.controls_b, r.rider_b, r.rider_a, recorders.b,
                           toggles.navigator_b, toggles.time_b, t) &&
            !ended_b) {
            ended_b = 1;
            sound_player_stopped(1);
        }
        if (ended_a && ended_b) {
            break;
        }
        if (!single) {
            flag_tag_replay_update(r.flag_tag, t);
        }
        run_sounds(r);
        if (clock.touched) {
            // The string is declared outside the loop because draw gets a pointer into it.
            status = status_text(clock, t);
        }
        draw(view, r, t, toggles, first_frame, 1, clock.touched ? status.c_str() : nullptr);
        keys.check(view, settings);
        if (control_held(KEY_ESC)) {
            write_frame_rate(frames, timer_get());
            result = -1;
            break;
        }
        // Read after drawing, so a pause, seek or change of speed shows in the next frame.
        clock.read_keys();
        frames++;
    }

    // Engines and suspension are silenced before the wait, so they do not sound over the standing
    // last picture for its 72.8 clock units.
    stop_engine_sounds();
    sound_suspension(0.0);
    wait_clock(REPLAY_END_WAIT);
    sound_stop();
    r.played.level.unflip_objects();
    // Kept for a following replay started with keep_shown, which then opens with the same views.
    kept.replay_shown_a = r.rider_a.shown;
    kept.replay_shown_b = r.rider_b.shown;
    play.last_flag_tag = r.flag_tag;
    return result;
}
