#include "app/error_screen.h"

#include "base/error_lines.h"
#include "image/font.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/palette.h"
#include "platform/screen.h"

namespace {

constexpr int screen_width = 640;
constexpr int screen_height = 480;

// The sink takes no context: what it draws with is set here beforehand.
error_screen_parts screen_parts;
bool graphics_screen_up = false;

void tile_bricks(picture* target, picture* tile) {
    const int w = tile->get_xsize();
    const int h = tile->get_ysize();
    for (int row = 0, y = 0; y < screen_height; ++row, y += h) {
        for (int x = (row % 2 == 0) ? 0 : -(w / 2); x < screen_width; x += w) {
            blit(target, tile, x, y);
        }
    }
}

}  // namespace

void draw_error_screen(picture* target, picture* tile, font* font,
                       const std::vector<std::string>& lines) {
    tile_bricks(target, tile);
    const int n = static_cast<int>(lines.size());
    for (int j = 0; j < n; ++j) {
        font->write_centered(target, 320, 220 - 20 * n + 40 * j, lines[j].c_str());
    }
}

void set_error_screen_parts(const error_screen_parts& parts) {
    screen_parts = parts;
}

void set_graphics_screen_up() {
    graphics_screen_up = true;
}

namespace {

bool parts_complete() {
    return screen_parts.buffer && screen_parts.tile && screen_parts.font && screen_parts.palette;
}

// A failure while the error screen itself is drawn (a lock held, no memory
// left) comes back here; the second time round only the text is printed.
bool sink_entered = false;

void show_on_graphics_screen(const fatal_message& message) {
    std::vector<std::string> lines =
        error_screen_lines(message.text, message.detail[0], message.detail[1]);
    draw_error_screen(screen_parts.buffer, screen_parts.tile, screen_parts.font, lines);
    // The failure may have struck while a frame or the editor held the screen.
    release_screen_locks();
    blit_to_screen(screen_parts.buffer);
    screen_parts.palette->set();
    wait_key();
}

// Closing the window while the error screen waits ends the program with the
// message printed, as a key would; the game's own quit (saving the state
// again, "DOS-os kilepes!") must not run on top of a failure.
const fatal_message* message_on_screen = nullptr;

void end_from_error_screen() {
    set_text_mode();
    text_mode_sink(*message_on_screen);
}

}  // namespace

void game_fatal_sink(const fatal_message& message) {
    const bool first_entry = !sink_entered;
    sink_entered = true;
    message_on_screen = &message;
    set_quit_handler(end_from_error_screen);
    if (first_entry && graphics_screen_up && parts_complete() && screen_resolution() != 0) {
        show_on_graphics_screen(message);
    }
    set_text_mode();
    text_mode_sink(message);
}
