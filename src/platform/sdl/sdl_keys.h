#pragma once
// Key codes of SDL key events.

#include <SDL.h>

// The key code of a key (0: a key the program has no code for). Character
// keys give the character of the user's layout (letters lower case), the
// special keys their codes, every other key its PC set-1 scan code; a
// character key whose character is outside ASCII (é, ü) its scan code too,
// or KEY_EXTENDED_FIRST plus it when another key has that code.
int sdl_key_code(const SDL_Keysym& key);

// Whether the key types a character, so that a text event may follow with
// the character the layout and Shift produce.
bool sdl_types_character(const SDL_Keysym& key);
