/*
 * Stores four lines as scrambled text and shows them on a screen of their own until Esc.
 * Scrambling maps a character's place i in the alphabet to a * i + b modulo 94, and unscrambling
 * subtracts b and multiplies by the inverse of a. Both take a and b from the same key, so text
 * comes back only with the key it was scrambled with.
 */
#include "ui/hidden_screen.h"

#include <cstring>

#include "base/fatal.h"
#include "gui/gui_context.h"
#include "gui/menu.h"
#include "gui/menu_screen.h"
#include "platform/keyboard.h"

namespace {

// The printable characters the substitution works on: '!' .. '~'.
constexpr int FIRST_CHARACTER = 33;
constexpr int ALPHABET = 94;

// The stored lines belong to this key; changing it means scrambling them anew.
constexpr int STORED_KEY = 695;

constexpr const char* ACCESS_NAME = "rejtekaj";

const char* const stored_lines[HIDDEN_LINE_COUNT] = {
    "nH$ OH$}[ YC& Cl[[&} [HHeF",
    "YHeM= T>[& OeHT 02e>Y2C3",
    "&M&ej vC&&+ >}[ Oe$lY H$e0'",
    "d&&q jH$e C&>[ $q' kj&F",
};

// The map's constants: an odd multiplier other than 47 has an inverse
// modulo 94.
int multiplier(int key) {
    // Gives odd numbers from 1 to 89. Key 3 gives 7, while key 23 gives 47, which has no inverse.
    return (key % 45) * 2 + 1;
}
int offset(int key) {
    return key % ALPHABET;
}
// Tries each x in turn: for a = 7 it finds 27, as 7 * 27 = 189 = 2 * 94 + 1.
int inverse(int a) {
    for (int x = 1; x < ALPHABET; ++x) {
        if (a * x % ALPHABET == 1) {
            return x;
        }
    }
    internal_error("B508976!");
}

}  // namespace

const char* hidden_access_name() {
    return ACCESS_NAME;
}

bool opens_hidden_screen(const char* typed, const char* access_name) {
    return std::strcmp(typed, access_name) == 0;
}

// With key 3, a is 7 and b is 3, so '"' at place 1 moves to place 10, which is '+'.
std::string hidden_scramble(const std::string& plain, int key) {
    const int a = multiplier(key);
    const int b = offset(key);
    std::string out = plain;
    for (char& c : out) {
        if (c == ' ') {
            continue;
        }
        const int i = static_cast<unsigned char>(c) - FIRST_CHARACTER;
        if (i < 0 || i >= ALPHABET) {
            internal_error("B508976!");
        }
        c = static_cast<char>((a * i + b) % ALPHABET + FIRST_CHARACTER);
    }
    return out;
}

std::string hidden_unscramble(const std::string& scrambled, int key) {
    const int a_inverse = inverse(multiplier(key));
    const int b = offset(key);
    std::string out = scrambled;
    for (char& c : out) {
        if (c == ' ') {
            continue;
        }
        const int e = static_cast<unsigned char>(c) - FIRST_CHARACTER;
        // Adding the alphabet's size keeps the difference from going negative when b is larger
        // than e. For '+' under key 3, 10 - 3 + 94 = 101, and 27 * 101 modulo 94 is 1 again.
        const int d = e - b + ALPHABET;
        if (e >= ALPHABET || d < 0) {
            internal_error("B508976!");
        }
        c = static_cast<char>(a_inverse * d % ALPHABET + FIRST_CHARACTER);
    }
    return out;
}

std::string hidden_line(int i) {
    if (i < 0 || i >= HIDDEN_LINE_COUNT) {
        internal_error("hidden_line-ban rossz sorszam!");
    }
    return hidden_unscramble(stored_lines[i], STORED_KEY);
}

void hidden_screen(gui_context& gui) {
    text_list list(gui.menu_font());
    for (int i = 0; i < HIDDEN_LINE_COUNT; ++i) {
        list.add(hidden_line(i).c_str(), 160, 45 + 30 * i);
    }
    // Drops keys pressed earlier, so that an Esc among them does not close the screen at once.
    clear_waiting_keys();
    while (true) {
        if (key_waiting()) {
            if (wait_key() == KEY_ESC) {
                return;
            }
            continue;
        }
        menu_screen(gui, &list);
    }
}
