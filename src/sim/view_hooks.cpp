#include "sim/view_hooks.h"

view_toggles Play_toggles;
view_toggles Replay_toggles{0, 0, 0, 0};
int Replay_shown_a = 1;
int Replay_shown_b = 1;
play_view_hooks Play_view;

void view_prepare_best_time_text(const char* level_name) {
    if (Play_view.prepare_best_time_text) {
        Play_view.prepare_best_time_text(level_name);
    }
}

void view_request_redraw() {
    if (Play_view.request_redraw) {
        Play_view.request_redraw();
    }
}

void view_draw_frame(const frame_view& frame) {
    if (Play_view.draw_frame) {
        Play_view.draw_frame(frame);
    }
}

void view_screen_key(screen_key key) {
    if (Play_view.screen_key_pressed) {
        Play_view.screen_key_pressed(key);
    }
}
