#pragma once
// The play loop of a one-player run, frame by frame, as run_level runs it on
// the virtual clock of a scripted run (60 frames a second): the same steps,
// the same ticks, the same input handling, on the play context's bike A and
// a run of its own. Unlike run_level it can be stopped after any
// frame, and its state saved and put back, so that a search can try many
// continuations of one run. Whatever it finds is checked afterwards by
// playing the written script through the real run_level.

#include <array>
#include <cstdint>

#include "play/key_source.h"
#include "play/play_context.h"
#include "play/run.h"
#include "replay/recorder.h"
#include "sim/bike.h"
#include "sim/rider_state.h"

// The keys held during one frame, and whether the change-direction key is
// down in it (a scripted "turn" holds it for exactly one frame).
struct frame_keys {
    bool throttle = false;
    bool brake = false;
    bool left = false;
    bool right = false;
    bool turn = false;
};

// The keys a replica holds, its own: replicas played side by side on
// several threads do not share the keyboard.
class held_key_table : public key_source {
  public:
    // Only the keys of one player's controls are ever set.
    static constexpr int MAX_KEYS = 8;
    void set(int code, bool down);
    bool held(int code) const override;

  private:
    std::array<int, MAX_KEYS> codes_{};
    std::array<bool, MAX_KEYS> down_{};
    int count_ = 0;
};

// Everything a frame changes.
struct replica_state {
    ::bike bike;
    rider_state display;
    double s = 0.0;              // simulation time
    double clock_seconds = 0.0;  // the virtual clock's next reading, from its origin
    int frame = 0;               // frames played
    int dead = 0;
    int finished = 0;
    int finish_time = 0;      // hundredths
    std::uint64_t eaten = 0;  // bit i: the food in object slot i is eaten
};

class replica {
  public:
    // Prepares a run on track the way run_level does, on play's bikes (and
    // its Flag Tag turn, as a run takes it); the destructor puts the
    // objects back in the stored convention. Replicas for several threads
    // are made on one thread: the start draws from the shared random
    // generator.
    replica(play_context& play, const track& track);
    ~replica();
    replica(const replica&) = delete;
    replica& operator=(const replica&) = delete;

    // Plays one frame with these keys held; nothing once the run is over.
    void frame(const frame_keys& keys);

    replica_state save() const;
    void restore(const replica_state& saved);

    // Where the virtual clock's readings start from, as in play_scripted_run
    // (0 at first). It stays through save and restore.
    void set_clock_origin(double seconds) { clock_origin_ = seconds; }

    double time() const { return s_; }
    int frames() const { return frame_; }
    bool dead() const { return dead_ != 0; }
    bool finished() const { return finished_ != 0; }
    int finish_time() const { return finish_time_; }
    std::uint64_t eaten() const;
    int food_total() const { return food_total_; }
    const ::bike& bike() const { return run_.bikes.a; }

  private:
    run run_;
    held_key_table keys_;
    const play_settings settings_;
    // The other player's record and view toggles, which a one-player run
    // only passes along.
    rider_state other_player_;
    int navigator_toggle_ = 1;
    int time_toggle_ = 1;
    recorder scratch_;  // filled up at once, so that recording costs nothing
    double s_ = 0.0;
    double clock_seconds_ = 0.0;
    double clock_origin_ = 0.0;
    int frame_ = 0;
    int dead_ = 0;
    int finished_ = 0;
    int finish_time_ = 0;
    int food_total_ = 0;
};
