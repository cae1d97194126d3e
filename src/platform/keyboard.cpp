#include "platform/keyboard.h"

#include <new>

#include "base/fatal.h"
#include "platform/backend.h"

namespace {

int keystate[KEY_CODE_COUNT];
int* keybuffer = nullptr;
int keybuffer_count = 0;

bool has_held_state(int code) {
    return code > 0 && code < KEY_CODE_COUNT;
}

void buffer_key(int code) {
    if (!keybuffer || code == KEY_SHIFT || keybuffer_count >= KEY_BUFFER_SIZE) {
        return;
    }
    keybuffer[keybuffer_count++] = code;
}

void set_held(int code, int held) {
    if (has_held_state(code)) {
        keystate[code] = held;
    }
}

}  // namespace

void mk_init() {
    for (int& held : keystate) {
        held = 0;
    }
    if (!keybuffer) {
        keybuffer = new (std::nothrow) int[KEY_BUFFER_SIZE];
        if (!keybuffer) {
            hiba("memory mk_init-ben!");
        }
    }
    keybuffer_count = 0;
}

int mk_kbhit() {
    platform_poll();
    return keybuffer_count > 0;
}

int mk_getkey() {
    platform_poll();
    while (keybuffer_count == 0) {
        platform_wait();
    }
    int code = keybuffer[0];
    for (int i = 1; i < keybuffer_count; ++i) {
        keybuffer[i - 1] = keybuffer[i];
    }
    --keybuffer_count;
    return code;
}

void mk_clear() {
    platform_poll();
    keybuffer_count = 0;
}

int mk_keydown(int code) {
    if (!has_held_state(code)) {
        return 0;
    }
    platform_poll();
    return keystate[code];
}

void keyboard_press(int code) {
    int typed = code;
    if (code >= 'a' && code <= 'z' && keystate[KEY_SHIFT]) {
        typed = code - 32;
    }
    keyboard_press_typed(code, typed);
}

void keyboard_press_typed(int code, int typed) {
    set_held(code, 1);
    if (code != KEY_SHIFT) {
        buffer_key(typed);
    }
}

void keyboard_release(int code) {
    set_held(code, 0);
}

void keyboard_release_all() {
    for (int& held : keystate) {
        held = 0;
    }
}
