// The menu texts, pale letters with a dark outline, must stand out from the
// patterned background and from the balls that roll over it: the WCAG
// contrast ratio between every colour of a letter's ink and every colour of
// either pattern in the rows the text covers is at least 4.5 : 1. Measured on
// the screens the game draws: the game itself runs headless through its
// menus and the shots are read back.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "image/font.h"
#include "image/pcx.h"
#include "image/picture.h"
#include "platform/backend.h"

namespace fs = std::filesystem;

namespace {

const std::string BUILD = TORV_BINARY_DIR;
constexpr double LEAST_CONTRAST = 4.5;
// The colour of every clear pixel of the menu pictures and glyphs.
constexpr int CLEAR = 254;

double linear(unsigned char c6) {
    const double c = palette_to_8bit(c6) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct menu_palette {
    unsigned char components[768];
    double luminance(int i) const {
        return 0.2126 * linear(components[3 * i]) + 0.7152 * linear(components[3 * i + 1]) +
               0.0722 * linear(components[3 * i + 2]);
    }
    double contrast(int a, int b) const {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }
};

// A letter's ink is light, its outline dark; nothing of a letter lies between.
constexpr double INK_AT_LEAST = 0.6;
constexpr double OUTLINE_AT_MOST = 0.02;

// The colour of each pixel of the 640 x 480 screen as the menu screen lays
// out a pattern: rows of tiles from y = -47, row k starting at 110 k moved
// left by whole tiles.
std::vector<int> tiled(picture& tile) {
    std::vector<int> screen(640 * 480, -1);
    const int w = tile.get_xsize(), h = tile.get_ysize();
    for (int k = 0, top = -47; top < 480; k++, top += h) {
        int left = 110 * k;
        while (left > 0) {
            left -= w;
        }
        for (; left < 640; left += w) {
            for (int y = std::max(0, top); y < std::min(480, top + h); y++) {
                for (int x = std::max(0, left); x < std::min(640, left + w); x++) {
                    screen[y * 640 + x] = get_pixel(&tile, x - left, y - top);
                }
            }
        }
    }
    return screen;
}

// One step of the session: a key pressed, or a shot taken, at a time.
struct step {
    double at;
    std::string what;
};

// Through every menu screen a player reaches without playing: the name of
// a first start, the main menu, the level list, Options, the controls page
// of Help, Best Times and the quit question, three shots of each as the
// balls roll on.
std::vector<step> session_steps(std::vector<std::string>& shots) {
    std::vector<step> steps;
    double t = 0.5;
    auto press = [&](const char* key, double gap = 0.45) {
        t += gap;
        steps.push_back({t, std::string("press ") + key});
    };
    auto look = [&](const std::string& screen) {
        for (int i = 0; i < 3; i++) {
            t += 0.7;
            std::string shot = screen + std::to_string(i) + ".pcx";
            steps.push_back({t, "shot " + shot});
            shots.push_back(shot);
        }
    };
    press("enter", 0.5);
    t += 2.0;  // the menu rises over the sinking title
    look("name");
    t += 0.3;
    steps.push_back({t, "type ada"});
    press("enter", 0.6);
    look("main");
    press("enter");
    look("levels");
    press("esc");
    press("down");
    press("down");
    press("down");
    press("enter");
    look("options");
    press("esc");
    press("down");
    press("enter");
    look("help");
    press("esc");
    press("down");
    press("enter");
    look("best_times");
    press("esc");
    press("esc");
    look("quit");
    press("down");
    press("enter");
    return steps;
}

void make_game_dir() {
    fs::copy_file(BUILD + "/game/torv.res", "torv.res", fs::copy_options::overwrite_existing);
    fs::create_directories("lgr");
    for (const fs::directory_entry& e : fs::directory_iterator(BUILD + "/game/lgr")) {
        fs::copy_file(e.path(), fs::path("lgr") / e.path().filename(),
                      fs::copy_options::overwrite_existing);
    }
    fs::create_directories("lev");
    fs::create_directories("rec");
    fs::remove("state.dat");
}

std::vector<unsigned char> shot_pixels(const std::string& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        return {};
    }
    picture shot(file.c_str(), f);
    std::fclose(f);
    std::vector<unsigned char> pixels;
    for (int y = 0; y < shot.get_ysize(); y++) {
        const unsigned char* row = shot.row_pointer(y);
        pixels.insert(pixels.end(), row, row + shot.get_xsize());
    }
    return pixels;
}

class MenuReadability : public ::testing::Test {
  protected:
    void SetUp() override {
        make_game_dir();
        archive_init_from("torv.res");
        read_pcx_palette("intro.pcx", pal_.components);
        // The menu palette shows entry 0 black.
        pal_.components[0] = pal_.components[1] = pal_.components[2] = 0;
    }

    // The colours of the menu font's letters.
    std::set<int> letter_colours() {
        font menu("menu.abc");
        std::set<int> colours;
        for (int c = 33; c <= 126; c++) {
            picture* g = menu.glyph(static_cast<unsigned char>(c));
            for (int y = 0; g && y < g->get_ysize(); y++) {
                for (int x = 0; x < g->get_xsize(); x++) {
                    if (get_pixel(g, x, y) != CLEAR) {
                        colours.insert(get_pixel(g, x, y));
                    }
                }
            }
        }
        return colours;
    }

    menu_palette pal_;
};

}  // namespace

TEST_F(MenuReadability, LettersAreInkAndOutlineOnly) {
    int ink = 0;
    for (int c : letter_colours()) {
        const double l = pal_.luminance(c);
        EXPECT_TRUE(l >= INK_AT_LEAST || l <= OUTLINE_AT_MOST)
            << "colour " << c << " of luminance " << l << " is neither ink nor outline";
        ink += l >= INK_AT_LEAST;
    }
    EXPECT_GE(ink, 3);  // white to pale gold
}

TEST_F(MenuReadability, TextsStandOutFromTheBackgroundAndTheBallsOnEveryScreen) {
    std::set<int> ink;
    for (int c : letter_colours()) {
        if (pal_.luminance(c) >= INK_AT_LEAST) {
            ink.insert(c);
        }
    }
    picture tile1("szoveg1.pcx"), tile2("szoveg2.pcx");
    const std::vector<int> plain = tiled(tile1), balls = tiled(tile2);
    // The background colours of each screen row: both patterns.
    std::vector<std::set<int>> row_colours(480);
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            row_colours[y].insert(plain[y * 640 + x]);
            row_colours[y].insert(balls[y * 640 + x]);
        }
    }

    std::vector<std::string> shots;
    std::string script;
    for (const step& s : session_steps(shots)) {
        char line[120];
        std::snprintf(line, sizeof line, "at %.2f %s\n", s.at, s.what.c_str());
        script += line;
    }
    std::ofstream("menus.txt") << script << "at 40 quit\n";
    const std::string command =
        BUILD + "/game/torv --headless --script menus.txt </dev/null >menus.out 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    double worst_everywhere = 1e9;
    for (const std::string& shot : shots) {
        SCOPED_TRACE(shot);
        const std::vector<unsigned char> screen = shot_pixels(shot);
        ASSERT_EQ(screen.size(), 640u * 480u);
        double worst = 1e9;
        int worst_ink = 0, worst_background = 0, worst_row = 0, ink_pixels = 0;
        for (int y = 0; y < 480; y++) {
            std::set<int> ink_here;
            for (int x = 0; x < 640; x++) {
                if (ink.count(screen[y * 640 + x])) {
                    ink_here.insert(screen[y * 640 + x]);
                    ink_pixels++;
                }
            }
            for (int i : ink_here) {
                for (int b : row_colours[y]) {
                    if (pal_.contrast(i, b) < worst) {
                        worst = pal_.contrast(i, b);
                        worst_ink = i;
                        worst_background = b;
                        worst_row = y;
                    }
                }
            }
        }
        EXPECT_GT(ink_pixels, 200) << "no text on the screen";
        std::printf("[ menus ] %-16s worst %5.2f : 1 (ink %d over %d in row %d)\n", shot.c_str(),
                    worst, worst_ink, worst_background, worst_row);
        EXPECT_GE(worst, LEAST_CONTRAST) << "ink colour " << worst_ink << " over background colour "
                                         << worst_background << " in row " << worst_row;
        worst_everywhere = std::min(worst_everywhere, worst);
    }
    std::printf("[ menus ] worst of all screens %.2f : 1\n", worst_everywhere);
}
