/*
 * Steps a one-player run frame by frame and can put it back to an earlier state. The constructor
 * prepares the level and the bikes; frame then sets the keys, turns the virtual clock into a
 * target simulation time, ticks the physics up to it and handles the remaining keys. save and
 * restore copy what frames change, with the eaten food as a bit mask over the object slots. The
 * level's objects stay converted for play until the destructor runs.
 */
#include "replica.h"
#include "sim/run_start.h"

#include "base/fatal.h"
#include "level/level.h"
#include "level/level_object.h"
#include "platform/timer.h"
#include "play/game_tick.h"
#include "play/run_loop.h"
#include "play/scripted_run.h"
#include "sim/event_queue.h"
#include "sim/flag_tag.h"
#include "sim/object_rules.h"
#include "sim/sound_hooks.h"

namespace {

constexpr double SIMULATION_PER_CLOCK = 0.0024;
constexpr double MAX_STEP = 0.0055;
// Also the tolerance of the tick loop: a remainder below it is left to the next frame instead of
// making a tiny step.
constexpr double MIN_TARGET = 1e-6;

}  // namespace

// A code keeps its slot after its release, so only the number of different codes counts against
// MAX_KEYS, not the number of calls.
void held_key_table::set(int code, bool down) {
    for (int i = 0; i < count_; i++) {
        if (codes_[i] == code) {
            down_[i] = down;
            return;
        }
    }
    if (count_ == MAX_KEYS) {
        internal_error("held_key_table: too many keys");
    }
    codes_[count_] = code;
    down_[count_] = down;
    count_++;
}

// A code that was never set counts as up.
bool held_key_table::held(int code) const {
    for (int i = 0; i < count_; i++) {
        if (codes_[i] == code) {
            return down_[i];
        }
    }
    return false;
}

replica::replica(play_context& play, const track& track) : run_(play.bikes, track) {
    run_.normal_rotation = play.normal_rotation;
    run_.keys = &keys_;
    run_.rules.mode.single = 1;
    run_.rules.mode.flag_tag = 0;
    riders& bikes = run_.bikes;
    physics_setup(bikes);
    level& played = run_.played.level;
    run_.rules.placement = prepare_play_image_positions(run_.played);
    played.flip_objects();
    played.sort_objects_for_play();
    food_total_ = prepare_run(played, &bikes.a).food;
    run_.rules.mode.total_food = food_total_;
    run_.start_offset = prepare_run(played, &bikes.b).start_offset;
    clear_rider_state(run_.rider_a);
    clear_rider_state(run_.rider_b);
    new_run_reset(bikes.a);
    new_run_reset(bikes.b);
    flag_tag_start(run_.flag_tag, play.next_flag_holder);
    bikes.a.food_eaten = 0;
    bikes.b.food_eaten = 0;

    // Samples and events beyond the recorder's capacity are dropped: fill
    // it once, and the ticks' recording neither costs time nor minds that
    // the search goes back in time. Its samples end at about 130 time units
    // (five minutes), beyond any run searched.
    scratch_.begin("solver");
    scratch_.store(1e6, bikes.a, other_player_, run_.flag_tag);
    for (int i = 0; i < MAX_RECORDED_EVENTS; i++) {
        scratch_.add_event(0.0, EVENT_IMPACT, 0.0, -1);
    }
    // The scripted run's clock: reset by its first reading (0), then one
    // reading per frame.
    clock_seconds_ = 0.0 + SCRIPTED_FRAME_SECONDS;
}

// Works on the level given to the constructor, which must therefore outlive the replica.
replica::~replica() {
    run_.played.level.unflip_objects();
}

// When the run ends in a tick, this returns at once: the frame is not counted in frames() and its
// view, turn and animation steps are left out.
void replica::frame(const frame_keys& keys) {
    if (dead_ || finished_) {
        return;
    }
    const player_controls& c = settings_.controls_a;
    keys_.set(c.throttle, keys.throttle);
    keys_.set(c.brake, keys.brake);
    keys_.set(c.rotate_left, keys.left);
    keys_.set(c.rotate_right, keys.right);
    keys_.set(c.change_direction, keys.turn);

    // As timer_get: this reading less the one at the reset, no correction.
    const double ticks = (clock_origin_ + clock_seconds_) * TIMER_TICKS_PER_SECOND -
                         (clock_origin_ + 0.0) * TIMER_TICKS_PER_SECOND + 0.0;
    // Moved on after the reading, so the first frame reads one frame's time, not 0. Repeated
    // addition rounds differently from frame number times frame length, so the two forms are not
    // interchangeable here.
    clock_seconds_ += SCRIPTED_FRAME_SECONDS;
    double target = ticks * 10.0 * SIMULATION_PER_CLOCK;
    if (target < MIN_TARGET) {
        target = MIN_TARGET;
    }
    // Full steps, then one that lands on the target. By the constructor's figure of 130 units in
    // five minutes a frame is about 0.0072 units: one step of 0.0055 and one of about 0.0017.
    while (s_ <= target - MIN_TARGET) {
        double dt = MAX_STEP;
        if (s_ + MAX_STEP > target) {
            dt = target - s_;
        }
        int time = 0;
        int done = 0;
        tick(run_, run_.bikes.a, c, run_.rider_a, scratch_, s_, dt, &time, &done, &dead_);
        if (done || dead_) {
            // The time is stored for a death as well, so finish_time() means something only when
            // finished() is true.
            finished_ = done;
            finish_time_ = time;
            return;
        }
        s_ = s_ + dt;
    }
    player_view_keys(nullptr, keys_, c, run_.rider_a, run_.rider_b, navigator_toggle_,
                     time_toggle_);
    player_turn_key(run_.bikes.a, keys_, c, run_.rider_a);
    player_animations(run_.bikes.a, run_.rider_a, &scratch_, s_);
    frame_++;
}

// Food eaten in slots 2 and 5 gives 4 + 32 = 36. Masks can be compared only between levels with
// their objects in the same order.
std::uint64_t replica::eaten() const {
    std::uint64_t mask = 0;
    const level& played = run_.played.level;
    for (int i = 0; i < MAX_OBJECTS && played.objects[i]; i++) {
        const level_object* k = played.objects[i];
        if (k->type == OBJECT_FOOD && !k->active) {
            mask |= std::uint64_t{1} << i;
        }
    }
    return mask;
}

// The held keys are not part of the state, because frame sets all five before it uses them.
replica_state replica::save() const {
    replica_state r;
    r.bike = run_.bikes.a;
    r.display = run_.rider_a;
    r.s = s_;
    r.clock_seconds = clock_seconds_;
    r.frame = frame_;
    r.dead = dead_;
    r.finished = finished_;
    r.finish_time = finish_time_;
    r.eaten = eaten();
    return r;
}

// The state must come from a run of the same level with the same object order, since the food is
// found again by slot number.
void replica::restore(const replica_state& saved) {
    // A run that ended may leave events of its last step queued; a running
    // one has none between frames.
    run_.rules.events.clear();
    run_.bikes.a = saved.bike;
    run_.rider_a = saved.display;
    s_ = saved.s;
    clock_seconds_ = saved.clock_seconds;
    frame_ = saved.frame;
    dead_ = saved.dead;
    finished_ = saved.finished;
    finish_time_ = saved.finish_time;
    level& played = run_.played.level;
    for (int i = 0; i < MAX_OBJECTS && played.objects[i]; i++) {
        level_object* k = played.objects[i];
        if (k->type == OBJECT_FOOD) {
            // Written both ways, so that food eaten since the save comes back as well.
            k->active = (saved.eaten >> i) & 1 ? 0 : 1;
        }
    }
}
