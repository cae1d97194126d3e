#pragma once
// Shared set-up of the editor tests: a headless screen playing a script,
// the gui's drawing buffer and the screen filled with a known pattern, a
// block font for dialogs, the working area drawn into that buffer, and small
// levels built in memory.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "editor/session.h"
#include "editor/view.h"
#include "gui/dialog.h"
#include "gui/gui_context.h"
#include "image/font.h"
#include "image/frame_file.h"
#include "image/picture.h"
#include "image/png_file.h"
#include "image/screen_pictures.h"
#include "level/level.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/script.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "play/play_context.h"
#include "support/fatal_test.h"

namespace editor_test {

// levtool, as built, with these arguments.
inline torv_test::command_result levtool(const std::string& arguments) {
    return torv_test::run_command(std::string(TORV_BINARY_DIR) + "/tools/levtool " + arguments);
}

// Every pixel gets a colour below 128 of its own pattern, so that a toggled
// pixel (+128) and a pixel toggled twice are told apart from the others.
inline unsigned char base_colour(int x, int y) {
    return static_cast<unsigned char>((x * 7 + y * 13) % 128);
}

// A font with a 6x10 block for every printable character.
inline void make_block_font(const std::string& path) {
    std::vector<std::unique_ptr<picture>> pictures;
    std::vector<font_file_glyph> glyphs;
    for (int c = 33; c < 127; ++c) {
        auto p = std::make_unique<picture>(6, 10);
        p->fill(15);
        p->make_sprite(0);
        glyphs.push_back({static_cast<unsigned char>(c), -10, p.get()});
        pictures.push_back(std::move(p));
    }
    write_font_file(path.c_str(), glyphs);
}

// A level of the given polygons (vertex lists), with an exit and a start
// object at the given places.
inline std::unique_ptr<level> make_level(const std::vector<std::vector<vec2>>& polygons,
                                         vec2 exit_pos = vec2(0, 0),
                                         vec2 start_pos = vec2(0.5, 0)) {
    auto level = std::make_unique<::level>();
    for (polygon*& g : level->polygons) {
        delete g;
        g = nullptr;
    }
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        level->polygons[i] =
            new polygon(polygons[i].data(), static_cast<int>(polygons[i].size()), 0);
    }
    level->objects[0]->pos = exit_pos;
    level->objects[1]->pos = start_pos;
    return level;
}

// An axis-parallel rectangle, clockwise on the screen.
inline std::vector<vec2> box(double x1, double y1, double x2, double y2) {
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

// The screen and drawing buffer of the editor on the headless backend.
class ScreenTest : public ::testing::Test {
  protected:
    void start(const std::string& script_text = "") {
        namespace fs = std::filesystem;
        fs::create_directory("files");
        fs::create_directory("game");
        ASSERT_EQ(::chdir("game"), 0);
        torv_test::write_file("message.inf", "");
        torv_test::write_file("files.inf", "");
        archive_init();
        make_block_font("../files/kisbetu2.abc");
        script s;
        std::string error;
        ASSERT_TRUE(parse_script(script_text, "test", s, error)) << error;
        backend_ = std::make_unique<headless_backend>(s, save_frame);
        set_backend(backend_.get());
        set_graphics_mode(4);
        keyboard_init();
        mouse_init(640, 480);
        fonts_.small_bold = std::make_unique<font>("kisbetu2.abc");
        fonts_.small_bold->set(1);
        gui.fonts = &fonts_;
        gui.screen_buffer = new picture(640, 480);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                gui.screen_buffer->put_pixel(x, y, base_colour(x, y));
            }
        }
        blit_to_screen(gui.screen_buffer);
        area = working_area{};
        area.buffer = gui.screen_buffer;
    }
    void TearDown() override {
        if (backend_) {
            set_backend(nullptr);
        }
    }
    static unsigned char screen(int x, int y) { return video_memory()[y * 640 + x]; }
    unsigned char buffer(int x, int y) const { return get_pixel(gui.screen_buffer, x, y); }

    // Pixels of the drawing buffer that differ from the pattern.
    std::vector<std::pair<int, int>> changed_pixels() const {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                if (buffer(x, y) != base_colour(x, y)) {
                    out.push_back({x, y});
                }
            }
        }
        return out;
    }

    // Saves the drawing buffer as PNG for looking at: the pattern dark grey,
    // toggled pixels white.
    void save_buffer_png(const std::string& name) const {
        unsigned char palette[768];
        for (int i = 0; i < 256; ++i) {
            const unsigned char v = i < 128 ? 12 : 63;
            palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = v;
        }
        std::vector<unsigned char> pixels(640 * 480);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                pixels[y * 640 + x] = buffer(x, y);
            }
        }
        write_indexed_png(name, pixels.data(), 640, 480, palette);
    }

    // An editor session over the fixture's gui with the fixture's working
    // area, its cursor shown (as the editor keeps it) at (x, y), where the
    // mouse is too.
    editor_session& open_session(int x = 20, int y = 20) {
        session = std::make_unique<editor_session>(gui, context, editor_memory{}, nullptr);
        session->area = area;
        set_mouse_position(x, y);
        gui.cursor.x = x;
        gui.cursor.y = y;
        show_cursor(gui);
        return *session;
    }

    fonts fonts_;
    gui_context gui;
    // The view of program start, drawing into the gui's buffer.
    working_area area;
    play_context context;  // what a session would play with (nothing here)
    std::unique_ptr<editor_session> session;
    std::unique_ptr<headless_backend> backend_;
};

}  // namespace editor_test
