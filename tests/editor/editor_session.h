#pragma once
// Scripted sessions of the whole editor on the headless backend: a game
// directory with the built archive (fonts) and graphics sets, the state, and
// an input script of mouse moves, clicks and keys played into the real main
// loop. Screen positions of level points are worked out beforehand with the
// view the editor will have after its Zoom Fill.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "editor/colours.h"
#include "editor/editor.h"
#include "editor/files.h"
#include "editor/view.h"
#include "gui/dialog.h"
#include "gui/gui_context.h"
#include "gui/menu_screen.h"
#include "image/font.h"
#include "image/frame_file.h"
#include "image/picture.h"
#include "image/png_file.h"
#include "image/screen_pictures.h"
#include "level/level.h"
#include "level/level_object.h"
#include "lgr/graphics_set.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/script.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "play/level_loading.h"
#include "play/play_context.h"
#include "support/fatal_test.h"

namespace editor_stay {

namespace fs = std::filesystem;

inline std::string game_dir() {
    return std::string(TORV_BINARY_DIR) + "/game";
}

// Where the pictures looked at are kept (the scratch directory goes away).
inline std::string shot_dir() {
    const std::string dir = std::string(TORV_BINARY_DIR) + "/editor_shots";
    fs::create_directories(dir);
    return dir;
}

// The centre of button slot j of the column.
inline int slot_y(int j) {
    return PANEL_HEIGHT + BUTTON_HEIGHT * j + BUTTON_HEIGHT / 2;
}
constexpr int BUTTON_X = 50;

// A script built up line by line with a running clock.
class script_writer {
  public:
    // Moves the clock on.
    script_writer& wait(double seconds) {
        t_ += seconds;
        return *this;
    }
    script_writer& line(const std::string& what) {
        std::ostringstream s;
        s << "at " << t_ << " " << what << "\n";
        text_ += s.str();
        t_ += 0.1;
        return *this;
    }
    script_writer& mouse(int x, int y) {
        return line("mouse " + std::to_string(x) + " " + std::to_string(y));
    }
    script_writer& left(int x, int y) { return mouse(x, y).line("click left"); }
    // The pointer jumps and clicks in the same poll, so the click comes
    // before the loop sees the motion.
    script_writer& jump_left(int x, int y) {
        std::ostringstream s;
        s << "at " << t_ << " mouse " << x << " " << y << "\n"
          << "at " << t_ << " click left\n";
        text_ += s.str();
        t_ += 0.1;
        return *this;
    }
    script_writer& right(int x, int y) { return mouse(x, y).line("click right"); }
    script_writer& button(int slot) { return left(BUTTON_X, slot_y(slot)); }
    script_writer& press(const std::string& key) { return line("press " + key); }
    script_writer& type(const std::string& text) {
        line("type " + text);
        t_ += 0.05 * static_cast<double>(text.size());
        return *this;
    }
    // Saves the next frame under the shot directory.
    script_writer& shot(const std::string& name) { return line("shot " + shot_dir() + "/" + name); }
    const std::string& text() const { return text_; }

  private:
    double t_ = 0.5;
    std::string text_;
};

// The view the editor gets for a level (its Zoom Fill).
struct view_of {
    explicit view_of(const level* level) { zoom_fill(view, level); }
    int sx(double x) const { return to_screen_x(view, x); }
    int sy(double y) const { return to_screen_y(view, y); }
    // Level units of one screen pixel.
    double pixel() const { return view.units_per_pixel; }
    editor_view view;
};

class EditorSession : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(game_dir() + "/torv.res")) << "the content build makes it";
        fs::copy_file(game_dir() + "/torv.res", "torv.res");
        fs::create_directory("lgr");
        fs::create_directory("lev");
        for (const char* f : {"default.lgr", "desert.lgr", "winter.lgr", "lgrlist.txt"}) {
            fs::copy_file(game_dir() + "/lgr/" + f, std::string("lgr/") + f);
        }
        archive_init();
        fonts_.small_regular = std::make_unique<font>("kisbetu1.abc");
        fonts_.small_regular->set(1);
        fonts_.small_bold = std::make_unique<font>("kisbetu2.abc");
        fonts_.small_bold->set(1);
        fonts_.menu = std::make_unique<font>("menu.abc");
        fonts_.menu->set(2);
        gui.fonts = &fonts_;
    }

    void TearDown() override {
        set_backend(nullptr);
        free_current_level(context.loaded);
    }

    // Plays the script into a stay in the editor, as editor_main has it
    // (the fixture's gui has no menu palette to put back); the script must
    // leave the editor. What the stay leaves is in memory and
    // changed_when_left.
    void run(const script_writer& w) {
        script s;
        std::string error;
        ASSERT_TRUE(parse_script(w.text(), "session", s, error)) << error;
        backend_ = std::make_unique<headless_backend>(s, save_frame);
        set_backend(backend_.get());
        set_graphics_mode(4);
        keyboard_init();
        mouse_init(640, 480);
        if (!gui.screen_buffer) {
            gui.screen_buffer = new picture(640, 480);
            gui.menu_state.working_copy = new picture(640, 480);
        }
        editor_session session(gui, context, memory, play);
        session.file_name = editor_file;
        session.sound_on = true;
        editor(session);
        memory = session.memory();
        changed_when_left = session.changed;
    }

    // Level units of one screen pixel in the view the last stay left.
    double pixel() const { return memory.view.units_per_pixel; }

    // What Save and Play plays with.
    play_context context;

    // Writes a level into lev\ (the current graphics set must be loaded when
    // it has pictures).
    static void write_level_file(level& level, const char* name) { level.save(name); }

    static std::unique_ptr<level> read_level(const char* name) {
        return std::unique_ptr<level>(new level(name));
    }

    // The last frame shown, as indices.
    unsigned char frame_pixel(int x, int y) const { return backend_->last_frame()[y * 640 + x]; }

    fonts fonts_;
    gui_context gui;
    editor_memory memory;
    // The name of the file worked on, kept between stays as the main menu
    // keeps it.
    char editor_file[EDITOR_FILE_NAME_SIZE] = {};
    editor_play_function play = play_saved_level;
    int changed_when_left = 0;
    std::unique_ptr<headless_backend> backend_;
};

// A box of 20 x 10 with an island triangle, an exit, a start, one food and
// the picture "tree" at (3, 2), named `name`.
inline std::unique_ptr<level> box_level(const char* name) {
    auto level = std::make_unique<::level>();
    delete level->polygons[0];
    const vec2 box[4] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
    level->polygons[0] = new polygon(box, 4, 0);
    const vec2 island[3] = {{8, 6}, {12, 6}, {10, 4}};
    level->polygons[1] = new polygon(island, 3, 0);
    level->objects[0]->pos = vec2(4, 8);
    level->objects[1]->pos = vec2(16, 8);
    level->objects[2] = new level_object(vec2(15, 5), OBJECT_FOOD);
    level_picture* tree = new level_picture();
    std::strcpy(tree->picture, "tree");
    tree->pos = vec2(3, 2);
    tree->depth = 600;
    tree->clipping = CLIPPING_SKY;
    level->pictures[0] = tree;
    std::strcpy(level->graphics_set_name, "default");
    std::strcpy(level->ground_name, "ground");
    std::strcpy(level->sky_name, "sky");
    std::strcpy(level->level_name, name);
    return level;
}

// Whether the polygon has exactly these vertices in this cyclic order,
// either way round (saving may turn a polygon), each within tolerance.
inline bool same_cycle(const polygon* g, const std::vector<vec2>& expected, double tolerance) {
    const int n = g->vertex_count;
    if (n != static_cast<int>(expected.size())) {
        return false;
    }
    for (int direction : {1, -1}) {
        for (int start = 0; start < n; ++start) {
            bool all = true;
            for (int i = 0; i < n && all; ++i) {
                const vec2& p = g->points[((start + direction * i) % n + n) % n];
                all = std::fabs(p.x - expected[i].x) <= tolerance &&
                      std::fabs(p.y - expected[i].y) <= tolerance;
            }
            if (all) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace editor_stay
