#pragma once
// What the play and replay loops hand to the view: the seam through which
// the renderer draws the run. The loops are given a run_view; the base class
// draws nothing (headless runs of the tools and tests), the renderer's
// draws the frames on the screen.

struct bike;
struct flag_tag_state;
struct rider_state;

// Which view toggles a frame is drawn with.
struct view_toggles {
    int navigator_a = 1;
    int time_a = 1;
    int navigator_b = 1;
    int time_b = 1;
};

// The toggles that outlive a run, kept for the whole program: play keeps
// its own and replays theirs (all off at program start); the show/hide
// states of the two views in replays are kept between replays.
struct kept_view_toggles {
    view_toggles play;
    view_toggles replay{0, 0, 0, 0};
    int replay_shown_a = 1;
    int replay_shown_b = 1;
};

struct frame_view {
    double time = 0.0;  // simulation time of the frame
    const bike* bike_a = nullptr;
    const bike* bike_b = nullptr;
    const rider_state* player_a = nullptr;
    const rider_state* player_b = nullptr;
    int single = 1;
    // The run's flag in a two-player Flag Tag run, else null.
    const flag_tag_state* flag_tag = nullptr;
    const view_toggles* toggles = nullptr;
    int first_frame = 0;  // put the level's palette into the display
    int replay = 0;
    // The ghost (the best run) in a single-player run, drawn behind the
    // player's bike; null when there is none or it is not shown.
    const bike* ghost = nullptr;
    const rider_state* ghost_rider = nullptr;
    // A line at the bottom of the screen (the replay controls' time and
    // speed), or null.
    const char* status_line = nullptr;
};

enum class screen_key { bigger, smaller, screenshot };

class run_view {
  public:
    virtual ~run_view() = default;

    // At the start of every run and replay, for the level's best time
    // (single: the one-player table).
    virtual void prepare_best_time_text(const char* /*level_name*/, int /*single*/) {}
    // The whole view is to be drawn afresh next frame.
    virtual void request_redraw() {}
    virtual void draw_frame(const frame_view& /*frame*/) {}
    virtual void screen_key_pressed(screen_key /*key*/) {}
};
