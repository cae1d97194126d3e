#include "platform/mouse.h"

#include "platform/backend.h"

namespace {

bool enabled = false;
int range_x = 640;
int range_y = 480;
int pos_x = 0;
int pos_y = 0;
int presses[2] = {0, 0};

int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

int take_presses(mouse_button button) {
    platform_poll();
    int pressed = presses[button] > 0 ? 1 : 0;
    presses[button] = 0;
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
}

void set_mouse_position(int x, int y) {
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
    if (enabled) {
        ++presses[button];
    }
}
