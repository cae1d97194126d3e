/*
 * Checks how an SDL key symbol becomes one of the game's integer key codes, and when the key is
 * left to a later text event instead. Each check builds a key symbol by hand and passes it
 * straight to the mapping functions, so no window or real keyboard takes part. The first test
 * walks a table of layouts and expected codes, the second covers the choice between code and text.
 */
#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace {

// Value-initialised first, so the field not set here is zero; mod defaults to no modifier.
SDL_Keysym key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Keysym k{};
    k.scancode = scancode;
    k.sym = sym;
    k.mod = mod;
    return k;
}

}  // namespace

TEST(SdlKeys, KeysWithACharacterOutsideAsciiHaveTheirScanCode) {
    const struct {
        const char* what;
        SDL_Scancode scancode;
        SDL_Keycode sym;
        int code;
    } cases[] = {
        // Free scan codes below the characters are the key's code.
        {"French é on the 2 key", SDL_SCANCODE_2, 0xE9, 3},
        {"German ü on the [ key", SDL_SCANCODE_LEFTBRACKET, 0xFC, 26},
        {"German ß on the - key", SDL_SCANCODE_MINUS, 0xDF, 12},
        {"Cyrillic on the Q key", SDL_SCANCODE_Q, 0x439, 16},
        // Scan codes that are another key's code take the extended range.
        {"Spanish ñ on the ; key (39 is ')", SDL_SCANCODE_SEMICOLON, 0xF1, KEY_EXTENDED_FIRST + 39},
        {"German ä on the ' key (40 is Down)", SDL_SCANCODE_APOSTROPHE, 0xE4,
         KEY_EXTENDED_FIRST + 40},
        {"Cyrillic on the U key (22 is Up)", SDL_SCANCODE_U, 0x433, KEY_EXTENDED_FIRST + 22},
        {"the ISO key beside left Shift", SDL_SCANCODE_NONUSBACKSLASH, 0xA7,
         KEY_EXTENDED_FIRST + 86},
        // Unchanged: ASCII characters and the positional keys.
        {"a", SDL_SCANCODE_A, 'a', 'a'},
        {"French a on the Q key", SDL_SCANCODE_Q, 'a', 'a'},
        {"; on the ; key", SDL_SCANCODE_SEMICOLON, ';', ';'},
        {"keypad 7", SDL_SCANCODE_KP_7, SDLK_KP_7, KEY_KP7},
        {"F2", SDL_SCANCODE_F2, SDLK_F2, 60},
        {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KEY_DOWN},
    };
    // Every row is checked twice, for its code and for that code having a held state, so an
    // extended code must satisfy has_held_state as well.
    for (const auto& c : cases) {
        const int code = sdl_key_code(key(c.scancode, c.sym));
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_TRUE(has_held_state(code)) << c.what << ": it can be held, so it can ride";
    }
}

TEST(SdlKeys, OnlyAsciiCharacterKeysWaitForTheirTypedCharacter) {
    EXPECT_TRUE(sdl_types_character(key(SDL_SCANCODE_A, 'a')));
    EXPECT_FALSE(sdl_types_character(key(SDL_SCANCODE_2, 0xE9)))
        << "é types its code at once: no text event of one ASCII character follows";
    // Same key and symbol as the first check, so the Ctrl modifier alone changes the answer.
    EXPECT_FALSE(sdl_types_character(key(SDL_SCANCODE_A, 'a', KMOD_LCTRL)));
}
