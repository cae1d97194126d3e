// The editor in a real window, reached from the main menu: a food and a
// new polygon made with real X pointer moves and clicks, Save As with a
// name typed on the X keyboard; every screen read back is the headless
// run's, and the level file written holds what was drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/files.h"
#include "e2e_game.h"
#include "editor/editor.h"
#include "editor/view.h"
#include "level/level.h"
#include "level/level_object.h"
#include "support/fatal_test.h"
#include "window_session.h"

namespace {

void make_game() {
    e2e::make_game_dir();
    e2e::write_state({"alice"});
}

// A screen point of the working area and the level point under it, in the
// view the editor opens a new level with (the whole level fitted in).
struct point {
    int sx, sy;
    vec2 at;
};

point screen_point(double x, double y) {
    const level fresh;
    editor_view view;
    zoom_fill(view, &fresh);
    point p{to_screen_x(view, x), to_screen_y(view, y), {0, 0}};
    p.at = vec2(to_level_x(view, p.sx), to_level_y(view, p.sy));
    return p;
}

std::string move_to(const point& p) {
    return "mouse:" + std::to_string(p.sx) + ":" + std::to_string(p.sy);
}

// A command or tool button of the editor's column.
std::string button(int slot) {
    const int y = PANEL_HEIGHT + BUTTON_HEIGHT * slot + BUTTON_HEIGHT / 2;
    return "mouse:50:" + std::to_string(y);
}

int count_type(const level& level, int type) {
    int n = 0;
    for (const level_object* k : level.objects) {
        n += k && k->type == type ? 1 : 0;
    }
    return n;
}

TEST(WindowSession, EditorDrawsAndSavesALevel) {
    ASSERT_EQ(window::missing_tools(), "");
    const std::string shots = window::shot_dir("editor_session");
    const point food = screen_point(8, -2);
    const point a = screen_point(-12, -1), b = screen_point(-6, -1), c = screen_point(-9, -5);
    const std::vector<window::step> steps = {
        {"intro", {}, 0.3},
        {"choose_player", {"space"}, 1.8},
        {"main_menu", {"enter"}},
        {"editor_row", {"down", "down", "down", "down", "down", "down"}},
        {"editor", {"enter"}, 1.0},
        {"food_tool", {button(FIRST_TOOL_BUTTON + TOOL_CREATE_FOOD), "click:left"}},
        {"food_made", {move_to(food), "click:left"}},
        {"vertex_tool", {button(FIRST_TOOL_BUTTON + TOOL_CREATE_VERTEX), "click:left"}},
        {"first_point", {move_to(a), "click:left"}},
        {"second_point", {move_to(b), "click:left"}},
        {"third_point", {move_to(c), "click:left"}},
        {"polygon_made", {"esc"}},
        {"save_as", {button(3), "click:left", "type:mylev"}},
        {"saved", {"enter"}},
        {"main_menu_again", {"x"}, 1.0},
        {"quit_question", {"esc"}},
        {"exit_screen", {"enter"}},
        {"error_screen", {"enter"}, 0.6},
    };
    std::string headless_dir;
    {
        window::in_directory dir("headless");
        headless_dir = dir.path();
        make_game();
        ASSERT_EQ(window::play_headless(steps, shots), 0);
    }

    window::x_server x;
    ASSERT_EQ(x.error(), "");
    window::in_directory dir("window");
    make_game();
    window::game_process game;
    ASSERT_TRUE(game.started());
    const std::vector<window::screen_result> shown =
        window::play_in_window(steps, headless_dir, shots, 8.0);
    ASSERT_EQ(shown.size(), steps.size()) << "the window stopped at " << shown.back().name << " ("
                                          << shown.back().differing << " pixels differ)";
    for (const window::screen_result& r : shown) {
        EXPECT_TRUE(r.matched) << r.name << ": " << r.differing << " pixels differ";
    }
    ASSERT_TRUE(window::xdotool("key Return"));
    EXPECT_EQ(game.wait_for_exit(5.0), 0) << game.output();

    // The level file: the default level with the food and the triangle.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("lev")) {
        files.push_back(entry.path().filename().string());
    }
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(same_name(files[0], "mylev.lev")) << files[0];
    std::unique_ptr<level> level(level::read_path("lev/" + files[0]));
    EXPECT_EQ(count_type(*level, OBJECT_FOOD), 1);
    EXPECT_EQ(count_type(*level, OBJECT_EXIT), 1);
    EXPECT_EQ(count_type(*level, OBJECT_START), 1);
    const double tolerance = 1e-6;
    for (const level_object* k : level->objects) {
        if (k && k->type == OBJECT_FOOD) {
            EXPECT_NEAR(k->pos.x, food.at.x, tolerance);
            EXPECT_NEAR(k->pos.y, food.at.y, tolerance);
        }
    }
    std::vector<const polygon*> polygons;
    for (const polygon* g : level->polygons) {
        if (g) {
            polygons.push_back(g);
        }
    }
    ASSERT_EQ(polygons.size(), 2u);
    const polygon* triangle = polygons[0]->vertex_count == 3 ? polygons[0] : polygons[1];
    ASSERT_EQ(triangle->vertex_count, 3);
    for (const point& p : {a, b, c}) {
        bool found = false;
        for (int i = 0; i < 3; ++i) {
            found = found || (std::fabs(triangle->points[i].x - p.at.x) < tolerance &&
                              std::fabs(triangle->points[i].y - p.at.y) < tolerance);
        }
        EXPECT_TRUE(found) << "a vertex at " << p.at.x << ", " << p.at.y;
    }
    EXPECT_EQ(level->topology_errors, 0);
    EXPECT_TRUE(same_name(e2e::read_state().editor_file, "mylev.lev"));
}

}  // namespace
