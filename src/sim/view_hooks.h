#pragma once
// What the play and replay loops hand to the view: the seam through which
// the renderer draws the run. Every hook may be null (nothing is drawn, as in
// headless runs of the tools and tests).

struct rider_state;

// Which of the program-wide view toggles a frame is drawn with.
struct view_toggles {
    int navigator_a = 1;
    int time_a = 1;
    int navigator_b = 1;
    int time_b = 1;
};

// Play keeps its own toggles and replays theirs (all off at program start);
// both outlive a run.
extern view_toggles play_toggles;
extern view_toggles replay_toggles;
// The show/hide states of the two views in replays, kept between replays.
extern int replay_shown_a;
extern int replay_shown_b;

struct frame_view {
    double time = 0.0;  // simulation time of the frame
    const rider_state* player_a = nullptr;
    const rider_state* player_b = nullptr;
    int single = 1;
    const view_toggles* toggles = nullptr;
    int first_frame = 0;  // put the level's palette into the display
    int replay = 0;
};

enum class screen_key { bigger, smaller, screenshot };

struct play_view_hooks {
    void (*prepare_best_time_text)(const char* level_name) = nullptr;
    void (*request_redraw)() = nullptr;  // redraw the whole view next frame
    void (*draw_frame)(const frame_view& frame) = nullptr;
    void (*screen_key_pressed)(screen_key key) = nullptr;
};

// Set by the renderer.
extern play_view_hooks view_hooks;

// The hooks, each only when set.
void view_prepare_best_time_text(const char* level_name);
void view_request_redraw();
void view_draw_frame(const frame_view& frame);
void view_screen_key(screen_key key);
