#pragma once
// The hidden screen behind the replay file name entry: typing its access
// name instead of a file name shows four lines instead of saving. The lines
// are kept scrambled by a character substitution (an affine map over the
// printable characters) so that they do not show in the program's bytes.

#include <string>

struct gui_context;

// The access name: 8 lower-case letters, kept here so that it is not spelt
// out where it is compared.
const char* hidden_access_name();
// True when a typed file name is the access name (case counts).
bool opens_hidden_screen(const char* typed, const char* access_name);

// The substitution: spaces stay, every other printable character is mapped
// through a * i + b modulo the alphabet's size; the key fixes a and b.
std::string hidden_scramble(const std::string& plain, int key);
std::string hidden_unscramble(const std::string& scrambled, int key);

// The four lines, unscrambled.
inline constexpr int HIDDEN_LINE_COUNT = 4;
std::string hidden_line(int i);

// Shows the four lines until Esc.
void hidden_screen(gui_context& gui);
