/*
 * Turns an SDL key into the program's own key code by trying three sources in turn: the key's
 * position, the character the layout gives it, and last its PC scan code. Zero from one source
 * means it doesn't know the key, and passes the key on to the next. The same position and
 * character tests decide whether a key press can be followed by typed text, so both answers stay
 * in step.
 */
#include "platform/sdl/sdl_keys.h"

#include "platform/keyboard.h"

namespace {

// Keys known by their position: the special keys and the keys without a
// character, with their codes.
int positional_code(SDL_Scancode s) {
    // Matching is by scancode, so the user's layout has no say here, and the keypad digits stay
    // apart from the digits of the main block.
    switch (s) {
        case SDL_SCANCODE_ESCAPE:
            return KEY_ESC;
        case SDL_SCANCODE_BACKSPACE:
            return KEY_BACKSPACE;
        case SDL_SCANCODE_UP:
            return KEY_UP;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        case SDL_SCANCODE_KP_ENTER:
            return KEY_ENTER;
        case SDL_SCANCODE_PAGEUP:
            return KEY_PGUP;
        case SDL_SCANCODE_LEFT:
            return KEY_LEFT;
        case SDL_SCANCODE_RIGHT:
            return KEY_RIGHT;
        case SDL_SCANCODE_DOWN:
            return KEY_DOWN;
        case SDL_SCANCODE_PAGEDOWN:
            return KEY_PGDN;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return KEY_SHIFT;
        case SDL_SCANCODE_DELETE:
            return KEY_DELETE;
        case SDL_SCANCODE_KP_PLUS:
            return KEY_KP_PLUS;
        case SDL_SCANCODE_KP_MINUS:
            return KEY_KP_MINUS;
        case SDL_SCANCODE_TAB:
            return KEY_TAB;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
            return KEY_CTRL;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
            return KEY_ALT;
        case SDL_SCANCODE_CAPSLOCK:
            return 58;
        case SDL_SCANCODE_NUMLOCKCLEAR:
            return 69;
        case SDL_SCANCODE_SCROLLLOCK:
            return 70;
        // Print Screen shares 55 with the keypad's multiply key below: in set 1 the two differ
        // only by a prefix byte, which these codes leave out.
        case SDL_SCANCODE_PRINTSCREEN:
            return 55;
        case SDL_SCANCODE_LGUI:
            return 91;
        case SDL_SCANCODE_RGUI:
            return 92;
        case SDL_SCANCODE_APPLICATION:
            return 93;
        case SDL_SCANCODE_INSERT:
            return KEY_INSERT;
        case SDL_SCANCODE_HOME:
            return KEY_HOME;
        case SDL_SCANCODE_END:
            return KEY_END;
        case SDL_SCANCODE_KP_DIVIDE:
            return 53;
        case SDL_SCANCODE_KP_MULTIPLY:
            return 55;
        case SDL_SCANCODE_KP_7:
            return KEY_KP7;
        case SDL_SCANCODE_KP_8:
            return KEY_KP8;
        case SDL_SCANCODE_KP_9:
            return KEY_KP9;
        case SDL_SCANCODE_KP_4:
            return KEY_KP4;
        case SDL_SCANCODE_KP_5:
            return KEY_KP5;
        case SDL_SCANCODE_KP_6:
            return KEY_KP6;
        case SDL_SCANCODE_KP_1:
            return KEY_KP1;
        case SDL_SCANCODE_KP_2:
            return KEY_KP2;
        case SDL_SCANCODE_KP_3:
            return KEY_KP3;
        case SDL_SCANCODE_KP_0:
            return KEY_KP0;
        case SDL_SCANCODE_KP_PERIOD:
            return KEY_KP_DOT;
        default:
            break;
    }
    // SDL numbers F1 to F12 in a row, so F5 gives key_function(5). F13 and up are numbered
    // elsewhere and end as 0.
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) {
        return key_function(s - SDL_SCANCODE_F1 + 1);
    }
    return 0;
}

// The PC set-1 scan code of a key of the main block (the keys that type
// characters), or 0.
int main_block_scan_code(SDL_Scancode s) {
    // Set-1 codes of the letter keys A..Z by their position.
    constexpr int LETTERS[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    // SDL's letter scancodes run in alphabetical order, not in keyboard order, hence the table: E
    // is index 4 and gives 18.
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) {
        return LETTERS[s - SDL_SCANCODE_A];
    }
    // SDL puts 0 after 9, as on the keyboard, so 1 gives 2, 9 gives 10 and 0 gives 11.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0) {
        return 2 + (s - SDL_SCANCODE_1);
    }
    switch (s) {
        case SDL_SCANCODE_MINUS:
            return 12;
        case SDL_SCANCODE_EQUALS:
            return 13;
        case SDL_SCANCODE_LEFTBRACKET:
            return 26;
        case SDL_SCANCODE_RIGHTBRACKET:
            return 27;
        case SDL_SCANCODE_SEMICOLON:
            return 39;
        case SDL_SCANCODE_APOSTROPHE:
            return 40;
        case SDL_SCANCODE_GRAVE:
            return 41;
        // The key beside Enter on ISO keyboards has a scancode of its own in SDL, but is the same
        // key as the backslash in set 1.
        case SDL_SCANCODE_BACKSLASH:
        case SDL_SCANCODE_NONUSHASH:
            return 43;
        case SDL_SCANCODE_COMMA:
            return 51;
        case SDL_SCANCODE_PERIOD:
            return 52;
        case SDL_SCANCODE_SLASH:
            return 53;
        case SDL_SCANCODE_SPACE:
            return 57;
        case SDL_SCANCODE_NONUSBACKSLASH:
            return 86;
        default:
            return 0;
    }
}

// Whether a code below 32 belongs to no other key: the characters start at
// 32, and these few are special keys.
bool free_low_code(int code) {
    switch (code) {
        case KEY_ESC:
        case KEY_BACKSPACE:
        case KEY_TAB:
        case KEY_UP:
        case KEY_ENTER:
        case KEY_CTRL:
            return false;
        default:
            // Zero is refused because it means no key, and codes from 32 up because they are those
            // of ASCII characters.
            return code > 0 && code < 32;
    }
}

// A key of the main block whose character is not plain ASCII (é, ü, ß):
// its scan code, or the extended code when that scan code is taken.
int scan_code_key(SDL_Scancode s) {
    const int scan = main_block_scan_code(s);
    if (scan == 0) {
        return 0;
    }
    // On a German layout ä lies where the US apostrophe is, scan code 40. As a plain code that
    // would be the character '(', so the key gets KEY_EXTENDED_FIRST + 40.
    return free_low_code(scan) ? scan : KEY_EXTENDED_FIRST + scan;
}

// The layout's unshifted character of a key, or 0.
int character_of(const SDL_Keysym& key) {
    SDL_Keycode sym = key.sym;
    // Keys without a character fall outside this range, since SDL sets a high bit in their
    // keycodes; so does é, which is 233.
    if (sym >= 32 && sym <= 126) {
        // Keeps letters lower case whatever the layout reports: 'A' (65) becomes 'a' (97).
        if (sym >= 'A' && sym <= 'Z') {
            sym += 32;
        }
        return static_cast<int>(sym);
    }
    return 0;
}

}  // namespace

int sdl_key_code(const SDL_Keysym& key) {
    if (int code = positional_code(key.scancode)) {
        return code;
    }
    // The character goes before the scan code so that the layout counts: on a French keyboard the
    // key at the US A position gives 'q', not 30.
    if (int code = character_of(key)) {
        return code;
    }
    return scan_code_key(key.scancode);
}

bool sdl_types_character(const SDL_Keysym& key) {
    // Shift is left out of the mask because it only changes which character is typed. Held with
    // Ctrl, Alt or the GUI key, a key is taken as a command; KMOD_ALT covers both Alt keys.
    return positional_code(key.scancode) == 0 && character_of(key) != 0 &&
           (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
}
