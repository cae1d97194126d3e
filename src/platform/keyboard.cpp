#include "platform/keyboard.h"

#include <new>

#include "base/fatal.h"
#include "platform/backend.h"

namespace {

// One key's held state. A press is stamped with the number of held-state
// queries so far: released before the next query, it was never seen, and
// becomes a tap that the next query of the key answers once.
struct key_state {
    bool down = false;
    long pressed_at_query = 0;
    bool tap = false;
    double tap_seconds = 0.0;
    // Held when the waiting keys were dropped: the window system's repeats
    // of such a key (a throttle still held when a run's menu opens) are not
    // typed input until the key has been let go once.
    bool held_through_clear = false;
};

// A tap is kept for the next frame's queries (at 25 frames a second and
// more), not for a later screen.
constexpr double TAP_KEEP_SECONDS = 0.04;

constexpr int PAD_CODE_COUNT = PAD_CODE_PADS * PAD_CODE_STRIDE;

// Device state the platform layer owns for the program's life, behind
// the functions of its header.
key_state keys[KEY_CODE_COUNT];
key_state extended_keys[KEY_EXTENDED_COUNT];
key_state pad_buttons[PAD_CODE_COUNT];
long held_queries = 0;

int* key_queue = nullptr;
int key_queue_count = 0;

key_state* state_of(int code) {
    if (code > 0 && code < KEY_CODE_COUNT) {
        return &keys[code];
    }
    if (code >= KEY_EXTENDED_FIRST && code < KEY_EXTENDED_FIRST + KEY_EXTENDED_COUNT) {
        return &extended_keys[code - KEY_EXTENDED_FIRST];
    }
    if (code >= PAD_CODE_FIRST && code < PAD_CODE_FIRST + PAD_CODE_COUNT) {
        return &pad_buttons[code - PAD_CODE_FIRST];
    }
    return nullptr;
}

template <typename Action>
void for_every_key(Action action) {
    for (key_state& k : keys) {
        action(k);
    }
    for (key_state& k : extended_keys) {
        action(k);
    }
    for (key_state& k : pad_buttons) {
        action(k);
    }
}

void queue_key(int code) {
    if (!key_queue || code == KEY_SHIFT || key_queue_count >= KEY_QUEUE_SIZE) {
        return;
    }
    key_queue[key_queue_count++] = code;
}

void press(int code) {
    key_state* k = state_of(code);
    if (!k || k->down) {
        return;  // a repeat keeps the first press's stamp
    }
    k->down = true;
    k->pressed_at_query = held_queries;
}

void release(key_state& k) {
    if (k.down && k.pressed_at_query == held_queries) {
        k.tap = true;
        k.tap_seconds = platform_seconds();
    }
    k.down = false;
    k.held_through_clear = false;
}

// A repeat of a key that was already held when the waiting keys were dropped.
bool repeat_of_old_hold(int code) {
    const key_state* k = state_of(code);
    return k && k->down && k->held_through_clear;
}

bool tap_still_due(const key_state& k) {
    return k.tap && platform_seconds() - k.tap_seconds <= TAP_KEEP_SECONDS;
}

}  // namespace

bool has_held_state(int code) {
    return state_of(code) != nullptr;
}

void keyboard_init() {
    for_every_key([](key_state& k) { k = key_state{}; });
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
    for_every_key([](key_state& k) {
        k.tap = false;
        k.held_through_clear = k.down;
    });
}

int key_held(int code) {
    key_state* k = state_of(code);
    if (!k) {
        return 0;
    }
    platform_poll();
    ++held_queries;
    const bool held = k->down || tap_still_due(*k);
    k->tap = false;
    return held ? 1 : 0;
}

void keyboard_press(int code) {
    int typed = code;
    if (code >= 'a' && code <= 'z' && keys[KEY_SHIFT].down) {
        typed = code - 32;
    }
    keyboard_press_typed(code, typed);
}

void keyboard_press_typed(int code, int typed) {
    const bool old_hold = repeat_of_old_hold(code);
    press(code);
    if (code != KEY_SHIFT && !old_hold) {
        queue_key(typed);
    }
}

void keyboard_release(int code) {
    if (key_state* k = state_of(code)) {
        release(*k);
    }
}

void keyboard_release_all() {
    for_every_key([](key_state& k) { k = key_state{}; });
}

void keyboard_hold(int code) {
    press(code);
}

void keyboard_type(int code) {
    queue_key(code);
}
