/*
 * Holds the view toggles and the view's callbacks for the whole program. Each function forwards to
 * its callback and does nothing while that is unset, so a run works with nothing drawing it.
 */
#include "sim/view_hooks.h"

view_toggles play_toggles;
view_toggles replay_toggles{0, 0, 0, 0};
int replay_shown_a = 1;
int replay_shown_b = 1;
play_view_hooks view_hooks;

void view_prepare_best_time_text(const char* level_name) {
    if (view_hooks.prepare_best_time_text) {
        view_hooks.prepare_best_time_text(level_name);
    }
}

void view_request_redraw() {
    if (view_hooks.request_redraw) {
        view_hooks.request_redraw();
    }
}

void view_draw_frame(const frame_view& frame) {
    if (view_hooks.draw_frame) {
        view_hooks.draw_frame(frame);
    }
}

void view_screen_key(screen_key key) {
    if (view_hooks.screen_key_pressed) {
        view_hooks.screen_key_pressed(key);
    }
}
