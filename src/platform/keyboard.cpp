#include "platform/keyboard.h"

#include <new>

#include "base/fatal.h"
#include "platform/backend.h"

namespace {

int held_keys[KEY_CODE_COUNT];
// Keys that were held when the waiting keys were dropped: the window
// system's repeats of such a key (a throttle still held when a run's menu
// opens) are not typed input until the key has been let go once.
int held_through_clear[KEY_CODE_COUNT];
int* key_queue = nullptr;
int key_queue_count = 0;

bool has_held_state(int code) {
    return code > 0 && code < KEY_CODE_COUNT;
}

void queue_key(int code) {
    if (!key_queue || code == KEY_SHIFT || key_queue_count >= KEY_QUEUE_SIZE) {
        return;
    }
    key_queue[key_queue_count++] = code;
}

void set_held(int code, int held) {
    if (has_held_state(code)) {
        held_keys[code] = held;
    }
}

}  // namespace

void keyboard_init() {
    keyboard_release_all();
    if (!key_queue) {
        key_queue = new (std::nothrow) int[KEY_QUEUE_SIZE];
        if (!key_queue) {
            internal_error("memory mk_init-ben!");
        }
    }
    key_queue_count = 0;
}

int key_waiting() {
    platform_poll();
    return key_queue_count > 0;
}

int wait_key() {
    platform_poll();
    while (key_queue_count == 0) {
        platform_wait();
    }
    int code = key_queue[0];
    for (int i = 1; i < key_queue_count; ++i) {
        key_queue[i - 1] = key_queue[i];
    }
    --key_queue_count;
    return code;
}

void clear_waiting_keys() {
    platform_poll();
    key_queue_count = 0;
    for (int code = 0; code < KEY_CODE_COUNT; ++code) {
        held_through_clear[code] = held_keys[code];
    }
}

int key_held(int code) {
    if (!has_held_state(code)) {
        return 0;
    }
    platform_poll();
    return held_keys[code];
}

void keyboard_press(int code) {
    int typed = code;
    if (code >= 'a' && code <= 'z' && held_keys[KEY_SHIFT]) {
        typed = code - 32;
    }
    keyboard_press_typed(code, typed);
}

void keyboard_press_typed(int code, int typed) {
    set_held(code, 1);
    const bool repeat_of_old_hold = has_held_state(code) && held_through_clear[code];
    if (code != KEY_SHIFT && !repeat_of_old_hold) {
        queue_key(typed);
    }
}

void keyboard_release(int code) {
    set_held(code, 0);
    if (has_held_state(code)) {
        held_through_clear[code] = 0;
    }
}

void keyboard_release_all() {
    for (int code = 0; code < KEY_CODE_COUNT; ++code) {
        held_keys[code] = 0;
        held_through_clear[code] = 0;
    }
}
