// Snapping in whole editing sessions: what is created or moved with
// snapping on lands on the grid of the chosen size (read back from the saved
// file); the grid and the status text are drawn only while it is on.

#include <cmath>
#include <cstring>

#include "editor/colours.h"
#include "editor/snapping.h"
#include "editor_session.h"
#include "image/picture.h"
#include "level/level_object.h"

namespace {

using namespace editor_stay;

bool on_grid(double value, double size) {
    return std::fabs(value / size - std::round(value / size)) < 1e-9;
}

const polygon* triangle_of(const level& l) {
    for (const polygon* g : l.polygons) {
        if (g && g->vertex_count == 3) {
            return g;
        }
    }
    return nullptr;
}

class SnapSession : public EditorSession {
  protected:
    // Snapping switched on with G, R pressed size_presses times; a triangle
    // drawn, a food and a killer created and the killer moved, all at points
    // off every grid; saved as snapped.lev.
    void draw_and_save(const std::string& shot, int size_presses, bool snap_on = true) {
        level fresh;
        view_of view(&fresh);
        auto x = [&](double lx) { return view.sx(lx); };
        auto y = [&](double ly) { return view.sy(ly); };
        script_writer w;
        if (snap_on) {
            w.press("g");
        }
        for (int i = 0; i < size_presses; ++i) {
            w.press("r");
        }
        w.button(FIRST_TOOL_BUTTON + TOOL_CREATE_VERTEX)
            .left(x(-10.37), y(-5.13))
            .mouse(x(-4.1), y(-5.2))
            .left(x(-4.1), y(-5.2))
            .mouse(x(-6.9), y(-0.6))
            .left(x(-6.9), y(-0.6))
            .mouse(x(-12.2), y(-2.3))
            .press("esc");
        w.button(FIRST_TOOL_BUTTON + TOOL_CREATE_FOOD).left(x(6.37), y(-4.11));
        w.button(FIRST_TOOL_BUTTON + TOOL_CREATE_KILLER).left(x(12.38), y(-3.87));
        w.button(FIRST_TOOL_BUTTON + TOOL_MOVE)
            .left(x(12.38), y(-3.87))
            .mouse(x(14.1), y(-3.3))
            .left(x(14.1), y(-3.3));
        // Hovering over the killer fills the info field beside the status.
        w.mouse(x(14.1), y(-3.3)).shot(shot + ".png");
        w.line("shot " + shot_dir() + "/" + shot + ".pcx");
        w.button(3).type("snapped").press("enter").wait(0.3).press("x");
        fs::remove(shot_dir() + "/" + shot + ".pcx");
        run(w);
    }

    // Pixels of the grid colour in the working area.
    // Pixels other than the panel's where the status line shows "Snap".
    static int status_ink(const picture& frame) {
        int n = 0;
        for (int y = 2; y < 17; ++y) {
            for (int x = 490; x < 540; ++x) {
                n += get_pixel(&frame, x, y) != COLOUR_PANEL;
            }
        }
        return n;
    }
    static int grid_pixels(const picture& frame) {
        int n = 0;
        for (int y = 40; y < 475; ++y) {
            for (int x = 110; x < 635; ++x) {
                n += get_pixel(&frame, x, y) == COLOUR_GRID;
            }
        }
        return n;
    }
    static std::unique_ptr<picture> read_shot(const std::string& shot) {
        const std::string name = shot_dir() + "/" + shot + ".pcx";
        std::FILE* file = std::fopen(name.c_str(), "rb");
        if (!file) {
            return nullptr;
        }
        auto frame = std::make_unique<picture>(name.c_str(), file);
        std::fclose(file);
        return frame;
    }
};

TEST_F(SnapSession, CreatedAndMovedItemsLieOnTheGrid) {
    struct snap_case {
        int size_presses;
        double size;
    };
    for (const snap_case c :
         {snap_case{0, 0.5}, snap_case{1, 1.0}, snap_case{2, 2.0}, snap_case{3, 0.25}}) {
        SCOPED_TRACE(c.size);
        draw_and_save("snap_on", c.size_presses);
        auto saved = read_level("snapped.lev");
        const polygon* drawn = triangle_of(*saved);
        ASSERT_NE(drawn, nullptr);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(on_grid(drawn->points[i].x, c.size)) << drawn->points[i].x;
            EXPECT_TRUE(on_grid(drawn->points[i].y, c.size)) << drawn->points[i].y;
        }
        const std::vector<vec2> expected = {
            {std::round(-10.37 / c.size) * c.size, std::round(-5.13 / c.size) * c.size},
            {std::round(-4.1 / c.size) * c.size, std::round(-5.2 / c.size) * c.size},
            {std::round(-6.9 / c.size) * c.size, std::round(-0.6 / c.size) * c.size}};
        EXPECT_TRUE(same_cycle(drawn, expected, 1e-9));
        int checked = 0;
        for (const level_object* k : saved->objects) {
            if (k && (k->type == OBJECT_FOOD || k->type == OBJECT_KILLER)) {
                EXPECT_TRUE(on_grid(k->pos.x, c.size) && on_grid(k->pos.y, c.size))
                    << k->type << " at " << k->pos.x << ", " << k->pos.y;
                ++checked;
            }
            if (k && k->type == OBJECT_KILLER) {
                EXPECT_NEAR(k->pos.x, std::round(14.1 / c.size) * c.size, 1e-9);
            }
        }
        EXPECT_EQ(checked, 2);
        auto shot = read_shot("snap_on");
        ASSERT_NE(shot, nullptr);
        EXPECT_GT(grid_pixels(*shot), 100);
        EXPECT_GT(status_ink(*shot), 10);
        std::remove("lev/snapped.lev");
    }
}

// Off by default: nothing lands on a grid, no grid and no status text; R
// alone changes only the size.
TEST_F(SnapSession, OffByDefault) {
    draw_and_save("snap_off", 1, false);
    auto saved = read_level("snapped.lev");
    const polygon* drawn = triangle_of(*saved);
    ASSERT_NE(drawn, nullptr);
    EXPECT_FALSE(on_grid(drawn->points[0].x, 0.25) && on_grid(drawn->points[0].y, 0.25));
    auto shot = read_shot("snap_off");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(grid_pixels(*shot), 0);
    EXPECT_EQ(status_ink(*shot), 0);
}

TEST(Snapping, RoundsToTheNearestGridPointOnlyWhileOn) {
    snap_settings snap;
    const vec2 p(1.3, -0.874);
    EXPECT_EQ(snapped(snap, p).x, p.x);
    snap.on = true;
    struct expected_case {
        int size_index;
        double x, y;
    };
    for (const expected_case c : {expected_case{0, 1.25, -0.75}, expected_case{1, 1.5, -1.0},
                                  expected_case{2, 1.0, -1.0}, expected_case{3, 2.0, 0.0}}) {
        snap.size_index = c.size_index;
        const vec2 q = snapped(snap, p);
        EXPECT_DOUBLE_EQ(q.x, c.x) << c.size_index;
        EXPECT_DOUBLE_EQ(std::fabs(q.y), std::fabs(c.y)) << c.size_index;
    }
}

}  // namespace
