#include "platform/mouse.h"

#include "platform/backend.h"

namespace {

// Device state the platform layer owns for the program's life, behind
// the functions of its header.
bool enabled = false;
int range_x = 640;
int range_y = 480;
int pos_x = 0;
int pos_y = 0;
int presses[2] = {0, 0};
// Where each button first went down since its presses were last taken.
int press_x[2] = {0, 0};
int press_y[2] = {0, 0};
// A click just taken: the pointer reads where the button went down until
// the next present, so a quick move after the press does not shift it.
bool click_shown = false;
int click_x = 0;
int click_y = 0;
long click_present = 0;

int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

int take_presses(mouse_button button) {
    platform_poll();
    int pressed = presses[button] > 0 ? 1 : 0;
    presses[button] = 0;
    if (pressed) {
        click_shown = true;
        click_x = press_x[button];
        click_y = press_y[button];
        click_present = platform_presents();
    }
    return pressed;
}

}  // namespace

void mouse_init(int width, int height) {
    enabled = true;
    range_x = width > 0 ? width : 1;
    range_y = height > 0 ? height : 1;
    pos_x = 0;
    pos_y = 0;
    presses[MOUSE_LEFT] = presses[MOUSE_RIGHT] = 0;
    click_shown = false;
}

void set_mouse_position(int x, int y) {
    click_shown = false;
    pos_x = x;
    pos_y = y;
    if (backend* b = current_backend()) {
        b->warp_mouse(clamp(x, 0, range_x - 1), clamp(y, 0, range_y - 1));
    }
}

void get_mouse_position(int* x, int* y) {
    platform_poll();
    pos_x = clamp(pos_x, 0, range_x - 1);
    pos_y = clamp(pos_y, 0, range_y - 1);
    if (click_shown && platform_presents() == click_present) {
        *x = clamp(click_x, 0, range_x - 1);
        *y = clamp(click_y, 0, range_y - 1);
        return;
    }
    click_shown = false;
    *x = pos_x;
    *y = pos_y;
}

int take_left_click() {
    return take_presses(MOUSE_LEFT);
}

int take_right_click() {
    return take_presses(MOUSE_RIGHT);
}

void mouse_moved_to(int x, int y) {
    if (enabled) {
        pos_x = x;
        pos_y = y;
    }
}

void mouse_pressed(mouse_button button) {
    if (!enabled) {
        return;
    }
    if (presses[button] == 0) {
        press_x[button] = pos_x;
        press_y[button] = pos_y;
    }
    ++presses[button];
}
