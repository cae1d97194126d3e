#pragma once
// The keyboard: key codes, a queue of typed keys and the held state of every
// key, fed by the backend from key press and release events. Game pad
// buttons (platform/pad.h) have held states here too, under codes of their
// own.

// Key codes of the special keys. Printable keys use their character code
// (letters lower case; upper case in the queue while Shift is held). Every
// other key is its PC set-1 scan code (F1 59, F2 60, Ctrl 29, keypad 7 71...).
enum key_code : int {
    KEY_ESC = 1,
    KEY_BACKSPACE = 14,
    KEY_UP = 22,
    KEY_ENTER = 28,
    KEY_PGUP = 33,
    KEY_LEFT = 35,
    KEY_RIGHT = 37,
    KEY_DOWN = 40,
    KEY_PGDN = 41,
    KEY_SHIFT = 42,
    KEY_DELETE = 43,  // also keypad +
    KEY_KP_MINUS = 45,

    // Keys without a code of their own: their PC set-1 scan codes.
    KEY_TAB = 15,
    KEY_CTRL = 29,
    KEY_ALT = 56,
    KEY_F1 = 59,  // F1..F10 are 59..68
    KEY_F11 = 87,
    KEY_F12 = 88,
    KEY_HOME = 71,
    KEY_END = 79,
    KEY_INSERT = 82,
    KEY_KP7 = 71,
    KEY_KP8 = 72,
    KEY_KP9 = 73,
    KEY_KP4 = 75,
    KEY_KP5 = 76,
    KEY_KP6 = 77,
    KEY_KP1 = 79,
    KEY_KP2 = 80,
    KEY_KP3 = 81,
    KEY_KP0 = 82,
    KEY_KP_DOT = 83,
    KEY_KP_PLUS = KEY_DELETE,
};

// The code of function key Fn (1..12).
constexpr int key_function(int n) {
    return n <= 10 ? KEY_F1 + n - 1 : KEY_F11 + n - 11;
}

// Codes 1..KEY_CODE_COUNT-1 have a held state.
constexpr int KEY_CODE_COUNT = 126;

// Keys whose set-1 scan code is already the code of another key (a special
// key or a character) get this plus the scan code, as the BIOS numbered its
// extended keys. These codes have a held state too.
constexpr int KEY_EXTENDED_FIRST = 256;
constexpr int KEY_EXTENDED_COUNT = 128;

// Game pad buttons: PAD_CODE_FIRST + pad * PAD_CODE_STRIDE + button, for
// pads 0 and 1 (platform/pad.h). Far above every keyboard code, and small
// enough for the 32-bit key fields of state.dat.
constexpr int PAD_CODE_FIRST = 1024;
constexpr int PAD_CODE_STRIDE = 64;
constexpr int PAD_CODE_PADS = 2;

// Whether a code has a held state (keys, extended keys and pad buttons).
bool has_held_state(int code);
// Typed keys waiting beyond this many are lost.
constexpr int KEY_QUEUE_SIZE = 30;

// Clears the held state and the queue; allocates the queue.
void keyboard_init();
// The next typed key; waits for one.
int wait_key();
// Nonzero if a typed key is waiting.
int key_waiting();
// Drops the waiting keys (the held state stays). A key held at this moment
// types nothing more until it is released: its repeats were not meant for
// what comes next.
void clear_waiting_keys();
// 1 while the key is held, else 0; codes without a held state give 0. A key
// pressed and released with no query of the held state in between (a tap
// shorter than a frame) answers 1 to the next query of it, once, if that
// comes within the next frame (40 ms).
int key_held(int code);

// --- Fed by the backends ---

// A key went down (or repeats): it is held, and unless it is Shift its code
// joins the queue (letters upper case while Shift is held).
void keyboard_press(int code);
// The same, but the queue gets the character the user's layout produced
// (typed) instead of the code.
void keyboard_press_typed(int code, int typed);
void keyboard_release(int code);
// Every key up (the window lost the focus).
void keyboard_release_all();

// Held state alone (pad buttons): down without joining the queue.
void keyboard_hold(int code);
// The queue alone (pad buttons in menus): a typed key, no held state.
void keyboard_type(int code);
