// The level loader's own screens on the headless backend: the "LGR file not
// found!" dialog over a cleared screen that is put back afterwards, and the
// topology-error screen that waits for Esc or Enter.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "gui/dialog.h"
#include "gui/gui_context.h"
#include "image/font.h"
#include "image/frame_file.h"
#include "image/pcx.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "level/level.h"
#include "level/level_fixtures.h"
#include "lgr/lgr_fixture.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/script.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "play/level_loading.h"
#include "sim/bike.h"
#include "support/fatal_test.h"
#include "ui/menu_fixture.h"

namespace {

namespace fs = std::filesystem;
using torv_test::write_file;

// Palette indexes that the tests count on the screen. They have to differ from each other and from
// the 5 that fills the screen buffer below, or the counts would mix them up.
constexpr unsigned char INK = 15;
constexpr unsigned char SCREEN_COLOUR = 9;

// A font with a 6 x 10 block for every printable character.
void make_test_font() {
    // The glyphs hold bare pointers into these pictures, so the vector has to live until the font
    // file is written.
    std::vector<std::unique_ptr<picture>> pictures;
    std::vector<font_file_glyph> glyphs;
    // Codes 33 to 126, which leaves out the space.
    for (int c = 33; c < 127; ++c) {
        auto p = std::make_unique<picture>(6, 10);
        p->fill(INK);
        p->make_sprite(0);
        glyphs.push_back({static_cast<unsigned char>(c), -10, p.get()});
        pictures.push_back(std::move(p));
    }
    // The path is relative to the game directory, so start() calls this only after it has changed
    // into it.
    write_font_file("../files/kisbetu2.abc", glyphs);
}

class LoaderScreensTest : public ::testing::Test {
  protected:
    loaded_level loaded;

    // Called by each test in place of SetUp(), because each brings its own script. A failed ASSERT
    // in here leaves this function but not the test that called it.
    void start(const std::string& script_text) {
        fs::create_directory("files");
        fs::create_directory("game");
        // Moves the whole process, so the levels, the graphics sets and the shots of the script
        // all land in game/.
        ASSERT_EQ(::chdir("game"), 0);
        // Both index files are empty but have to be there before archive_init() runs.
        write_file("message.inf", "");
        write_file("files.inf", "");
        archive_init();
        make_test_font();
        script s;
        std::string error;
        ASSERT_TRUE(parse_script(script_text, "test", s, error)) << error;
        backend_ = std::make_unique<headless_backend>(s, save_frame);
        // Only the pointer is handed over and the fixture stays the owner. TearDown() takes it
        // back before backend_ is destroyed, so no dangling pointer is left behind.
        set_backend(backend_.get());
        set_graphics_mode(4);
        keyboard_init();
        mouse_init(640, 480);
        // Opens the font that make_test_font() has just written, so it cannot come earlier.
        fonts_.small_bold = std::make_unique<font>("kisbetu2.abc");
        fonts_.small_bold->set(1);
        gui.fonts = &fonts_;
        gui.screen_buffer = new picture(640, 480);
        // The set that a level naming a missing one falls back to; the dialog test would end in a
        // fatal error without it.
        lgr_fixture::install(
            "DEFAULT", lgr_fixture::assemble(lgr_fixture::BASE_LIST, lgr_fixture::base_pictures()));
    }
    void TearDown() override { set_backend(nullptr); }

    static void save_level(const char* name, const char* lgr, int topology_errors) {
        auto level = level_test::small_level();
        delete level->pictures[0];
        // The slot must be cleared after the delete, or save() would follow a pointer to a freed
        // picture.
        level->pictures[0] = nullptr;
        level_test::set_name(level->graphics_set_name, sizeof level->graphics_set_name, lgr);
        level->topology_errors = topology_errors;
        level_test::make_lev_dir();
        level->save(name);
    }

    // Counts over full rows, both ends included. The index assumes 640 bytes a row with no
    // padding.
    static int count_on_screen(unsigned char colour, int y1, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; y++) {
            for (int x = 0; x < 640; x++) {
                n += video_memory()[y * 640 + x] == colour;
            }
        }
        return n;
    }

    fonts fonts_;
    gui_context gui;
    std::unique_ptr<headless_backend> backend_;
};

TEST_F(LoaderScreensTest, MissingGraphicsSetDialogLeavesTheScreenAsItWas) {
    // The shot is taken while the dialog waits, and Enter half a second later ends it. Without
    // that key press the load would not return.
    start("at 0.5 shot dialog.pcx\nat 1.0 press enter\n");
    // The variable hides the type from here on, hence ::picture further down.
    picture picture(640, 480);
    picture.fill(SCREEN_COLOUR);
    blit_to_screen(&picture);
    // Screen and buffer get different colours, so the checks at the end can tell that each got its
    // own content back.
    gui.screen_buffer->fill(5);
    save_level("a.lev", "nothere", 0);
    ASSERT_EQ(load_level_for_play(loaded, "a.lev", &gui), 1);
    EXPECT_STREQ(loaded.current()->graphics_set_name, "DEFAULT");
    // While the dialog waited the screen showed it on the dialog colour.
    ASSERT_TRUE(fs::exists("dialog.pcx"));
    std::FILE* f = std::fopen("dialog.pcx", "rb");
    ::picture shown;
    load_pcx(&shown, "dialog.pcx", f);
    std::fclose(f);
    // A corner pixel, well away from the text, shows the plain background of the dialog.
    EXPECT_EQ(shown.get_pixel(2, 2), DIALOG_BACKGROUND);
    int ink = 0;
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            ink += shown.get_pixel(x, y) == INK;
        }
    }
    // A full glyph has 6 x 10 = 60 ink pixels, so 1000 takes at least 17 of them.
    EXPECT_GT(ink, 1000);  // five lines of text
    // Afterwards the old picture is back.
    EXPECT_EQ(count_on_screen(SCREEN_COLOUR, 0, 479), 640 * 480);
    for (const auto& [x, y] : {std::pair{0, 0}, {320, 240}, {639, 479}}) {
        EXPECT_EQ(gui.screen_buffer->get_pixel(x, y), 5);
    }
}

TEST_F(LoaderScreensTest, TopologyScreenWaitsForEscOrEnter) {
    // The a comes first, then the shot, then Esc. Had the a ended the screen, the shot would not
    // show the two lines any more.
    start("at 0.5 press a\nat 0.7 shot screen.pcx\nat 1.0 press esc\n");
    save_level("bad.lev", "DEFAULT", 1);
    EXPECT_EQ(load_level_for_play(loaded, "bad.lev", &gui), 0);
    EXPECT_EQ(loaded.current(), nullptr);
    // A key other than Esc or Enter did not end it: the shot after it still
    // shows the two lines around rows 190 and 240.
    ASSERT_TRUE(fs::exists("screen.pcx"));
    std::FILE* f = std::fopen("screen.pcx", "rb");
    picture shown;
    load_pcx(&shown, "screen.pcx", f);
    std::fclose(f);
    int first = 0;
    int second = 0;
    // One row through a line of text crosses 6 ink pixels a glyph, so more than 100 means at least
    // 17 characters.
    for (int x = 0; x < 640; x++) {
        first += shown.get_pixel(x, 185) == INK;
        second += shown.get_pixel(x, 235) == INK;
    }
    EXPECT_GT(first, 100);
    EXPECT_GT(second, 100);
}

}  // namespace

namespace {

// With the menu pictures there, the topology screen is the menu screen.
class LoaderMenuScreenTest : public menu_fixture::menu_test {
  protected:
    loaded_level loaded;
};

TEST_F(LoaderMenuScreenTest, TopologyScreenIsTheMenuScreenWithTwoLines) {
    // Ends with Enter where the test above uses Esc, so both keys are covered.
    start("at 0.5 shot screen.pcx\nat 1.0 press enter\n");
    lgr_fixture::install(
        "DEFAULT", lgr_fixture::assemble(lgr_fixture::BASE_LIST, lgr_fixture::base_pictures()));
    auto level = level_test::small_level();
    delete level->pictures[0];
    level->pictures[0] = nullptr;
    level->topology_errors = 1;
    level_test::make_lev_dir();
    level->save("bad.lev");
    EXPECT_EQ(load_level_for_play(loaded, "bad.lev", &gui), 0);
    ASSERT_TRUE(fs::exists("screen.pcx"));
    std::FILE* f = std::fopen("screen.pcx", "rb");
    picture shown;
    load_pcx(&shown, "screen.pcx", f);
    std::fclose(f);
    // Text in the menu font around rows 190 and 240, on the menu tiles.
    auto ink_in_rows = [&](int y1, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; y++) {
            for (int x = 0; x < 640; x++) {
                n += shown.get_pixel(x, y) == menu_fixture::INK;
            }
        }
        return n;
    };
    EXPECT_GT(ink_in_rows(165, 200), 500);
    EXPECT_GT(ink_in_rows(215, 250), 500);
    // Nothing else is written lower down. It also shows that the tiles do not contain the ink
    // colour, so the two counts above are of text alone.
    EXPECT_EQ(ink_in_rows(300, 479), 0);
}

}  // namespace
