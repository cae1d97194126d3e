#pragma once
// The error screen and the game's end of the fatal path.

#include <string>
#include <vector>

#include "base/fatal.h"

class picture;
class font;
class palette;

// Draws the error screen into a 640x480 picture: the tile laid as bricks
// (every other row shifted by half a tile) and the lines centred on x = 320
// in the given font.
void draw_error_screen(picture* target, picture* tile, font* font,
                       const std::vector<std::string>& lines);

// What the game's fatal sink draws with; all are created by start-up.
struct error_screen_parts {
    picture* buffer = nullptr;     // the gui's drawing buffer
    picture* tile = nullptr;       // "szoveg1.pcx"
    ::font* font = nullptr;        // the menu font
    ::palette* palette = nullptr;  // the menu palette
};
void set_error_screen_parts(const error_screen_parts& parts);

// Start-up calls this once the 640x480 back buffer exists: from then on a
// fatal error is first shown on the graphics screen.
void set_graphics_screen_up();

// The game's sink: once the graphics screen is up (set_graphics_screen_up)
// shows the error screen and waits for a key; then leaves graphics mode,
// prints the lines with "Press a key!", waits for a key when standard input
// is a terminal, and ends the program with exit code 0.
[[noreturn]] void game_fatal_sink(const fatal_message& message);
