#pragma once
// The menu screen on the headless backend, with small pictures and a font
// made by the test: tiles of two colours each, a helmet strip of 26 frames
// and a block font. Everything is read in development mode (files.inf) from
// ../files. With TORV_MENU_CONTENT naming a directory, the real menu
// pictures and font are copied from there instead (for looking at frames).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "gui/dialog.h"
#include "gui/gui_context.h"
#include "gui/menu.h"
#include "gui/menu_balls.h"
#include "gui/menu_screen.h"
#include "image/font.h"
#include "image/frame_file.h"
#include "image/pcx.h"
#include "image/picture.h"
#include "image/png_file.h"
#include "image/screen_pictures.h"
#include "level/level_titles.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/script.h"
#include "platform/keyboard.h"
#include "platform/palette.h"
#include "platform/screen.h"
#include "platform/timer.h"
#include "state/state.h"
#include "support/fatal_test.h"

namespace menu_fixture {

namespace fs = std::filesystem;

// Colours of the made pictures.
inline constexpr unsigned char INK = 15;      // the font
inline constexpr unsigned char TILE1_A = 10;  // szoveg1.pcx
inline constexpr unsigned char TILE1_B = 11;
inline constexpr unsigned char TILE2_A = 20;  // szoveg2.pcx
inline constexpr unsigned char TILE2_B = 21;
inline constexpr unsigned char HELMET_BACK = 0;    // the strip's transparent colour
inline constexpr unsigned char HELMET_BASE = 100;  // frame i is HELMET_BASE + i
inline constexpr unsigned char INTRO_INK = 77;
inline constexpr int TILE_W = 64;
inline constexpr int TILE_H = 48;
inline constexpr int GLYPH_W = 8;
inline constexpr int GLYPH_H = 12;
inline constexpr int HELMET_FRAMES = 26;

// A palette that tells the made colours apart in a PNG.
inline const unsigned char* palette() {
    static unsigned char p[768];
    static bool made = false;
    if (!made) {
        for (int i = 0; i < 256; ++i) {
            p[3 * i] = static_cast<unsigned char>((i * 7) % 64);
            p[3 * i + 1] = static_cast<unsigned char>((i * 13) % 64);
            p[3 * i + 2] = static_cast<unsigned char>((i * 29) % 64);
        }
        auto set = [](int c, int r, int g, int b) {
            p[3 * c] = static_cast<unsigned char>(r);
            p[3 * c + 1] = static_cast<unsigned char>(g);
            p[3 * c + 2] = static_cast<unsigned char>(b);
        };
        set(INK, 63, 63, 63);
        set(TILE1_A, 10, 14, 30);
        set(TILE1_B, 14, 18, 36);
        set(TILE2_A, 50, 30, 10);
        set(TILE2_B, 58, 40, 16);
        set(INTRO_INK, 20, 50, 20);
        set(RISING_FILL_COLOUR, 30, 30, 30);
        set(RISING_BALL_COLOUR, 60, 20, 20);
        for (int i = 0; i < HELMET_FRAMES; ++i) {
            set(HELMET_BASE + i, 63, 60 - i, 0);
        }
        made = true;
    }
    return p;
}

inline void make_font(const std::string& file) {
    std::vector<std::unique_ptr<picture>> pictures;
    std::vector<font_file_glyph> glyphs;
    for (int c = 33; c < 127; ++c) {
        auto g = std::make_unique<picture>(GLYPH_W, GLYPH_H);
        g->fill(INK);
        // A notch in the top left corner makes letters visible as blocks.
        g->put_pixel(0, 0, 0);
        g->make_sprite(0);
        glyphs.push_back({static_cast<unsigned char>(c), static_cast<short>(-GLYPH_H), g.get()});
        pictures.push_back(std::move(g));
    }
    write_font_file(file.c_str(), glyphs);
}

inline void make_tile(const std::string& file, unsigned char a, unsigned char b) {
    picture tile(TILE_W, TILE_H);
    for (int y = 0; y < TILE_H; ++y) {
        for (int x = 0; x < TILE_W; ++x) {
            tile.put_pixel(x, y, ((x / 8 + y / 8) % 2) ? b : a);
        }
    }
    tile.save(file.c_str(), palette());
}

// Frame i: a helmet of colour HELMET_BASE + i filling columns 10..29 from
// the frame's top row down to row 30.
inline void make_helmet_strip(const std::string& file) {
    picture strip(40 * HELMET_FRAMES, 40);
    strip.fill(HELMET_BACK);
    for (int i = 0; i < HELMET_FRAMES; ++i) {
        strip.fill_box(40 * i + 10, 0, 40 * i + 29, 30,
                       static_cast<unsigned char>(HELMET_BASE + i));
    }
    strip.save(file.c_str(), palette());
}

inline void make_desclist(const std::string& file) {
    std::string text;
    for (int i = 1; i <= 55; ++i) {
        text += "Title " + std::to_string(i) + "\n";
    }
    torv_test::write_file(file, text);
}

// An intro picture: transparent but for a band in rows 100..199.
inline picture* make_intro() {
    picture* intro = new picture(640, 480);
    intro->fill(0);
    intro->fill_box(0, 100, 639, 199, INTRO_INK);
    intro->make_sprite();
    return intro;
}

inline bool real_content() {
    return std::getenv("TORV_MENU_CONTENT") != nullptr;
}

inline void copy_real_content() {
    const fs::path from = std::getenv("TORV_MENU_CONTENT");
    for (const char* name :
         {"szoveg1.pcx", "szoveg2.pcx", "sisak.pcx", "menu.abc", "intro.pcx", "desclist.txt"}) {
        fs::copy_file(from / name, fs::path("files") / name, fs::copy_options::overwrite_existing);
    }
}

// The menu screen ready to draw, on a headless backend playing a script;
// the fixture owns the gui context with its fonts and menu palette.
class menu_test : public ::testing::Test {
  protected:
    void start(const std::string& script_text = "", bool with_intro = false) {
        try {
            set_up(script_text, with_intro);
        } catch (const torv_test::fatal_exit& e) {
            FAIL() << "set-up failed: " << e.message() << " " << e.detail(1);
        }
    }

    void set_up(const std::string& script_text, bool with_intro) {
        start_dir_ = fs::current_path();
        fs::create_directory("files");
        fs::create_directory("game");
        // Picture writers take the extension from the first dot: no "../".
        if (real_content()) {
            copy_real_content();
        } else {
            make_font("files/menu.abc");
            make_tile("files/szoveg1.pcx", TILE1_A, TILE1_B);
            make_tile("files/szoveg2.pcx", TILE2_A, TILE2_B);
            make_helmet_strip("files/sisak.pcx");
            make_desclist("files/desclist.txt");
        }
        ASSERT_EQ(::chdir("game"), 0);
        torv_test::write_file("message.inf", "");
        torv_test::write_file("files.inf", "");
        archive_init();
        script s;
        std::string error;
        ASSERT_TRUE(parse_script(script_text, "test", s, error)) << error;
        backend_ = std::make_unique<headless_backend>(s, save_frame);
        set_backend(backend_.get());
        // A black screen, as in a test program of its own: what an earlier
        // test drew must not count as drawn.
        std::memset(video_memory_for_writing(), 0, SCREEN_XSIZE * SCREEN_YSIZE);
        take_screen_changed();
        set_graphics_mode(4);
        keyboard_init();
        if (real_content()) {
            menu_palette_.reset(palette_from_pcx("intro.pcx"));
        } else {
            menu_palette_ = std::make_unique<::palette>(palette());
        }
        gui.fonts = &fonts_;
        gui.menu_palette = menu_palette_.get();
        gui.menu_palette->set();
        create_menu_pictures(gui);
        init_menu_rows(gui.menu_rows);
        timer_reset();
        if (with_intro) {
            picture*& intro = gui.menu_state.intro_picture;
            if (real_content()) {
                intro = new picture("intro.pcx");
                intro->make_sprite();
            } else {
                intro = make_intro();
            }
        }
    }

    void TearDown() override {
        set_timer_source(nullptr);
        set_backend(nullptr);
        forget_level_titles();
        archive_reset();
        saved_state.reset();
        if (!start_dir_.empty()) {
            fs::current_path(start_dir_);
        }
    }

    static unsigned char screen(int x, int y) { return video_memory()[y * 640 + x]; }

    // Saves the screen as PNG in the source tree's look directory when
    // TORV_LOOK_DIR is set, else in the scratch directory.
    static void save_screen(const std::string& name) {
        const char* dir = std::getenv("TORV_LOOK_DIR");
        const std::string path = dir ? std::string(dir) + "/" + name : name;
        const unsigned char* pal = display_palette();
        write_indexed_png(path, video_memory(), 640, 480, pal);
    }

    // Rows of the screen holding at least one pixel of the colour.
    static std::vector<int> rows_with(unsigned char colour) {
        std::vector<int> rows;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                if (screen(x, y) == colour) {
                    rows.push_back(y);
                    break;
                }
            }
        }
        return rows;
    }

    fonts fonts_;
    std::unique_ptr<::palette> menu_palette_;
    gui_context gui;
    // The program's state, for the screens that take it (made by a test).
    std::unique_ptr<state> saved_state;
    std::unique_ptr<headless_backend> backend_;

  private:
    fs::path start_dir_;  // the set-up works in game/ below it
};

}  // namespace menu_fixture
