// Whole editing sessions: the real main loop on the headless backend,
// driven by mouse moves, clicks and keys; the files written are read back.

#include <cstring>

#include "base/files.h"
#include "editor_session.h"
#include "level/level_object.h"
#include "play/scripted_run.h"

namespace {

using namespace editor_stay;

int count_type(const level& level, int type) {
    int n = 0;
    for (const level_object* k : level.objects) {
        n += k && k->type == type ? 1 : 0;
    }
    return n;
}

int count_polygons(const level& level) {
    int n = 0;
    for (const polygon* g : level.polygons) {
        n += g ? 1 : 0;
    }
    return n;
}

// Drawing a new polygon vertex by vertex on a new level, food and killers
// created, the exit refused, a killer deleted, Save As.
TEST_F(EditorSession, DrawPolygonCreateObjectsSaveAs) {
    level fresh;
    view_of view(&fresh);
    const vec2 a(-10, -5), b(-4, -5), c(-7, -1), d(-12, -2);
    const vec2 food1(6, -4), food2(10, -4), killer(14, -4);
    const vec2 exit_pos = fresh.objects[0]->pos;

    script_writer w;
    w.button(FIRST_TOOL_BUTTON + TOOL_CREATE_VERTEX)
        .left(view.sx(a.x), view.sy(a.y))
        .mouse(view.sx(b.x) - 20, view.sy(b.y))
        .mouse(view.sx(b.x), view.sy(b.y))
        .shot("new_polygon_rubber.png")
        .left(view.sx(b.x), view.sy(b.y))
        .mouse(view.sx(c.x), view.sy(c.y))
        .left(view.sx(c.x), view.sy(c.y))
        .mouse(view.sx(d.x), view.sy(d.y))
        .shot("new_polygon_floating.png")
        .press("esc")
        .button(FIRST_TOOL_BUTTON + TOOL_CREATE_FOOD)
        .left(view.sx(food1.x), view.sy(food1.y))
        .left(view.sx(food2.x), view.sy(food2.y))
        .button(FIRST_TOOL_BUTTON + TOOL_CREATE_KILLER)
        .left(view.sx(killer.x), view.sy(killer.y))
        .left(view.sx(killer.x + 3), view.sy(killer.y))
        .button(FIRST_TOOL_BUTTON + TOOL_DELETE_OBJECT)
        .left(view.sx(exit_pos.x), view.sy(exit_pos.y))
        .shot("exit_refused.png")
        .press("enter")
        .left(view.sx(killer.x) + 2, view.sy(killer.y) + 1)
        .mouse(300, 300)
        .shot("after_delete.png")
        .button(3)
        .type("mylev")
        .shot("save_as.png")
        .press("enter")
        .wait(0.5)
        .press("x");
    run(w);

    EXPECT_EQ(context.loaded.current(), nullptr);
    EXPECT_STREQ(editor_file, "MYLEV.LEV");
    EXPECT_EQ(changed_when_left, 0);
    auto level = read_level("mylev.lev");
    ASSERT_EQ(count_polygons(*level), 2);
    const double tolerance = 1.5 * pixel();
    const polygon* drawn = nullptr;
    for (const polygon* g : level->polygons) {
        if (g && g->vertex_count == 3) {
            drawn = g;
        }
    }
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(same_cycle(drawn, {a, b, c}, tolerance));
    EXPECT_EQ(count_type(*level, OBJECT_FOOD), 2);
    EXPECT_EQ(count_type(*level, OBJECT_KILLER), 1);
    EXPECT_EQ(count_type(*level, OBJECT_EXIT), 1);
    EXPECT_EQ(count_type(*level, OBJECT_START), 1);
    for (const level_object* k : level->objects) {
        if (k && k->type == OBJECT_KILLER) {
            EXPECT_NEAR(k->pos.x, killer.x + 3, tolerance);
        }
        if (k && k->type == OBJECT_FOOD) {
            EXPECT_EQ(k->gravity, 0);
            EXPECT_EQ(k->anim, 0);
        }
    }
    EXPECT_EQ(level->topology_errors, 0);
}

std::string describe(const polygon* g) {
    std::string out;
    for (int i = 0; i < g->vertex_count; ++i) {
        // Appended piece by piece: GCC 12 at -O3 misreads the chained form.
        out += '(';
        out += std::to_string(g->points[i].x);
        out += ", ";
        out += std::to_string(g->points[i].y);
        out += ") ";
    }
    return out;
}

const level_object* first_of_type(const level& level, int type) {
    for (const level_object* k : level.objects) {
        if (k && k->type == type) {
            return k;
        }
    }
    return nullptr;
}

// Moving a vertex (dropped where the click is, not where the last motion
// was), an object (cancelled with Escape and with the right button) and a
// picture; extending the box on both sides of its vertices with Space and
// Enter; Save on a named level.
TEST_F(EditorSession, MoveAndExtendOnBothSides) {
    auto base = box_level("Base");
    base->save("base.lev");
    std::strcpy(editor_file, "base.lev");
    view_of view(base.get());
    auto at = [&](vec2 p, int dx = 0, int dy = 0) {
        return std::pair<int, int>(view.sx(p.x) + dx, view.sy(p.y) + dy);
    };
    const vec2 v1(20, 0), p(18.5, -1), q(19.5, -2);
    const vec2 food(15, 5), picture(3, 2), picture_to(5, 3);
    const vec2 v3(0, 10), r1(10, 12), r2(5, 11), r3(12, -2), r4(6, -2);

    script_writer w;
    w.press("enter");  // the start-up chooser has base.lev selected
    auto [x, y] = at(v1, 3, 2);
    w.left(x, y);
    w.mouse(at(p).first, at(p).second).shot("move_vertex.png");
    w.jump_left(at(q).first, at(q).second);
    w.left(at(food, 2, -1).first, at(food, 2, -1).second)
        .mouse(at(vec2(12, 3)).first, at(vec2(12, 3)).second)
        .press("esc");
    w.left(at(food, -2, 1).first, at(food, -2, 1).second)
        .mouse(at(vec2(11, 2)).first, at(vec2(11, 2)).second)
        .right(at(vec2(11, 2)).first, at(vec2(11, 2)).second);
    w.left(at(picture, 1, 1).first, at(picture, 1, 1).second)
        .mouse(at(picture_to).first, at(picture_to).second)
        .left(at(picture_to).first, at(picture_to).second);

    w.button(FIRST_TOOL_BUTTON + TOOL_CREATE_VERTEX)
        .left(at(v3, 2, -2).first, at(v3, 2, -2).second)
        .mouse(at(r1).first, at(r1).second)
        .left(at(r1).first, at(r1).second)
        .press("space")
        .mouse(at(r2).first, at(r2).second)
        .shot("extend_after_space.png")
        .left(at(r2).first, at(r2).second)
        .press("esc")
        .press("enter")  // the next extension goes before the vertex
        .left(at(q, -2, 2).first, at(q, -2, 2).second)
        .mouse(at(r3).first, at(r3).second)
        .left(at(r3).first, at(r3).second)
        .mouse(at(r4).first, at(r4).second)
        .press("esc")
        .mouse(300, 300)
        .shot("extended.png")
        .press("s")
        .wait(0.5)
        .press("x");
    run(w);

    EXPECT_EQ(changed_when_left, 0);
    EXPECT_STREQ(editor_file, "BASE.LEV");
    auto level = read_level("base.lev");
    const double tolerance = 1.5 * pixel();
    ASSERT_NE(level->polygons[0], nullptr);
    EXPECT_TRUE(same_cycle(level->polygons[0], {{0, 0}, r3, q, {20, 10}, r1, r2, v3}, tolerance))
        << describe(level->polygons[0]);
    const level_object* f = first_of_type(*level, OBJECT_FOOD);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->pos.x, food.x);
    EXPECT_EQ(f->pos.y, food.y);
    ASSERT_NE(level->pictures[0], nullptr);
    EXPECT_NEAR(level->pictures[0]->pos.x, picture_to.x, tolerance);
    EXPECT_NEAR(level->pictures[0]->pos.y, picture_to.y, tolerance);
}

// The property dialogs reached from the Move tool's right click and the
// Properties button.
TEST_F(EditorSession, PropertyDialogs) {
    auto base = box_level("Base");
    base->save("base.lev");
    std::strcpy(editor_file, "base.lev");
    view_of view(base.get());
    const int food_x = view.sx(15) + 2, food_y = view.sy(5);
    const int tree_x = view.sx(3) + 1, tree_y = view.sy(2) + 1;
    const int island_x = view.sx(10), island_y = view.sy(4) - 2;

    script_writer w;
    w.press("enter")
        .right(food_x, food_y)
        .shot("food_properties.png")
        .left(321, 168)  // "Gravity Up"
        .right(food_x, food_y)
        .left(402, 274)  // the animation number
        .press("7")
        .right(tree_x, tree_y)
        .left(319, 226)  // distance
        .press("backspace")
        .press("backspace")
        .press("backspace")
        .type("42")
        .press("enter")
        .left(398, 226)  // clipping
        .press("x")
        .press("g")
        .shot("picture_properties.png")
        .left(267, 280)  // OK
        .right(island_x, island_y)
        .left(347, 145)  // the grass switch
        .shot("polygon_properties.png")
        .left(247, 180)  // OK
        .button(7)
        .left(390, 195)  // level name
        .press("backspace")
        .press("del")
        .press("del")
        .press("del")
        .press("del")
        .type("Hill Run")
        .shot("level_name.png")
        .press("enter")
        .left(270, 148)  // foreground texture
        .press("down")
        .shot("texture_chooser.png")
        .press("enter")
        .shot("level_properties.png")
        .left(305, 260)  // OK
        .press("s")
        .wait(0.5)
        .press("x");
    run(w);

    auto level = read_level("base.lev");
    const level_object* f = first_of_type(*level, OBJECT_FOOD);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->gravity, FOOD_GRAVITY_UP);
    EXPECT_EQ(f->anim, 6);
    ASSERT_NE(level->pictures[0], nullptr);
    EXPECT_EQ(level->pictures[0]->depth, 42);
    EXPECT_EQ(level->pictures[0]->clipping, CLIPPING_GROUND);
    int grass = 0;
    for (const polygon* g : level->polygons) {
        grass += g && g->grass ? 1 : 0;
    }
    EXPECT_EQ(grass, 1);
    EXPECT_STREQ(level->level_name, "Hill Run");
    ASSERT_NE(context.loaded.graphics(), nullptr);
    const int ground = context.loaded.graphics()->find_texture("ground");
    ASSERT_GE(ground, 0);
    EXPECT_STREQ(level->ground_name, context.loaded.graphics()->textures[ground + 1].name);
    EXPECT_STREQ(level->sky_name, "sky");
}

// What the editor keeps from one stay to the next: the view filter, and the
// tool last selected, which the next stay's first frame (under the start-up
// chooser) still shows before it selects Move.
TEST_F(EditorSession, TheNextStayStartsFromWhatTheLastLeft) {
    level().save("one.lev");  // so that the start-up chooser is shown
    const int tool_button = FIRST_TOOL_BUTTON + TOOL_DELETE_OBJECT;
    script_writer first;
    first
        .press("esc")  // the start-up chooser: a new level
        .button(tool_button)
        .button(10)      // View Options
        .left(325, 128)  // View Polygons: No
        .press("enter")
        .press("x");
    run(first);
    EXPECT_EQ(memory.tool, TOOL_DELETE_OBJECT);
    EXPECT_EQ(memory.shown.polygons, 0);

    script_writer second;
    // The cursor's move shows a frame while the chooser waits.
    second.line("shot first_frame.pcx").mouse(300, 300).press("esc").press("x");
    run(second);
    EXPECT_EQ(memory.tool, TOOL_MOVE);
    EXPECT_EQ(memory.shown.polygons, 0);
    std::FILE* file = std::fopen("first_frame.pcx", "rb");
    ASSERT_NE(file, nullptr);
    picture shot("first_frame.pcx", file);
    std::fclose(file);
    EXPECT_EQ(get_pixel(&shot, 100, slot_y(tool_button)), COLOUR_SELECTED_TOOL);
    EXPECT_EQ(get_pixel(&shot, 100, slot_y(FIRST_TOOL_BUTTON + TOOL_MOVE)), COLOUR_SCREEN);
}

// A level whose graphics set is missing opens on DEFAULT after the loader's
// dialog and counts as changed: Exit asks before the work is lost.
TEST_F(EditorSession, AMissingGraphicsSetCountsAsAChange) {
    auto base = box_level("Base");
    std::strcpy(base->graphics_set_name, "nothere");
    base->save("gone.lev");
    std::strcpy(editor_file, "gone.lev");

    script_writer w;
    w.press("enter")  // the start-up chooser has gone.lev selected
        .shot("lgr_missing.png")
        .press("enter")  // "LGR file not found!"
        .press("x")
        .shot("exit_asks.png")
        .press("y");
    run(w);

    EXPECT_EQ(changed_when_left, 1);
    EXPECT_TRUE(same_name(context.loaded.graphics_set_name, "DEFAULT"));
    // Nothing was saved: the file still names its own set.
    EXPECT_TRUE(same_name(read_level("gone.lev")->graphics_set_name, "nothere"));
}

// Another graphics set that lacks the level's picture: it goes when OK is
// pressed, with the warning.
TEST_F(EditorSession, ChangingTheGraphicsSetDropsMissingPictures) {
    auto base = box_level("Base");
    base->save("base.lev");
    std::strcpy(editor_file, "base.lev");

    script_writer w;
    w.press("enter")
        .button(7)
        .left(270, 220)  // LGR file
        .press("down")
        .shot("lgr_chooser.png")
        .press("enter")
        .left(305, 260)  // OK
        .shot("lost_parts.png")
        .press("enter")
        .press("s")
        .wait(0.5)
        .press("x");
    run(w);

    auto level = read_level("base.lev");
    EXPECT_TRUE(same_name(level->graphics_set_name, "desert"));
    EXPECT_EQ(level->pictures[0], nullptr);
    ASSERT_NE(context.loaded.graphics(), nullptr);
    EXPECT_TRUE(same_name(context.loaded.graphics_set_name, "desert"));
}

// Check Topology on crossing polygons, Save As over an existing file, the
// locked save refusing the file's own name, a locked copy, Save and Play of
// a level with errors (saved, not played), and opening the locked copy.
int plays = 0;

void count_play(play_context&, const char*) {
    ++plays;
}

TEST_F(EditorSession, TopologySaveLockedAndReopen) {
    auto level = box_level("Base");
    const vec2 crossing[3] = {{18, 2}, {24, 3}, {18, 4}};
    level->polygons[2] = new polygon(crossing, 3, 0);
    level->save("cross.lev");
    std::strcpy(editor_file, "cross.lev");
    play = count_play;

    script_writer w;
    w.press("enter")
        .button(6)
        .shot("crossing.png")
        .press("enter")
        .button(9)  // Zoom Fill
        .button(3)
        .type("cross")
        .press("enter")
        .shot("overwrite.png")
        .press("y")
        .press("p")  // saved again with the error; not played
        .button(3)
        .type("cross")
        .left(320, 348)  // SAVE LOCKED
        .shot("own_name_refused.png")
        .press("enter")
        .button(3)
        .type("locked")
        .left(320, 348)
        .shot("locked_warning.png")
        .press("y")
        .press("o")
        .press("down")
        .press("enter")
        .shot("locked_refused.png")
        .press("enter")
        .wait(0.3)
        .press("x");
    run(w);

    EXPECT_EQ(plays, 0);
    EXPECT_STREQ(editor_file, "");
    auto cross = read_level("cross.lev");
    EXPECT_EQ(cross->topology_errors, 1);
    EXPECT_EQ(cross->locked, 0);
    auto locked = read_level("locked.lev");
    EXPECT_EQ(locked->locked, 1);
    EXPECT_EQ(locked->topology_errors, 1);
}

// Save and Play of a new level: the p key saves it under a typed name and
// plays it (finished by a control script) without changing the tool; the
// button plays it again and selects Move.
scripted_run_result last_run;

void scripted_play(play_context& play, const char* level_file) {
    ++plays;
    control_script controls;
    std::string error;
    ASSERT_TRUE(parse_control_script("0 throttle\n", "controls", controls, error)) << error;
    last_run = play_scripted_run(play, controls, level_file, 30.0);
}

TEST_F(EditorSession, SaveAndPlay) {
    play = scripted_play;
    script_writer w;
    w.button(FIRST_TOOL_BUTTON + TOOL_CREATE_FOOD)
        .press("p")
        .type("ride")
        .press("enter")
        .wait(0.5)
        .shot("after_play.png")
        .press("x")
        .wait(0.5);
    run(w);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(last_run.outcome, run_outcome::finished);
    EXPECT_GT(last_run.hundredths, 0);
    EXPECT_EQ(memory.tool, TOOL_CREATE_FOOD);
    EXPECT_STREQ(editor_file, "RIDE.LEV");
    EXPECT_TRUE(file_exists("lev\\ride.lev"));

    script_writer again;
    again.press("enter").button(5).wait(0.5).press("x").wait(0.5);
    run(again);
    EXPECT_EQ(plays, 2);
    EXPECT_EQ(last_run.outcome, run_outcome::finished);
    EXPECT_EQ(memory.tool, TOOL_MOVE);
}

// A save that cannot be written leaves the old file as it was, tells the
// designer, and keeps the work in the editor (still marked as changed).
TEST_F(EditorSession, FailedSaveKeepsFileAndWork) {
    auto base = box_level("Base");
    base->save("base.lev");
    const std::string before = torv_test::read_file("lev/base.lev");
    std::strcpy(editor_file, "base.lev");
    // Every temporary name the writer may take is in use.
    for (int i = 0; i < 100; ++i) {
        fs::create_directory("lev/.torv-save-" + std::to_string(::getpid()) + "-" +
                             std::to_string(i));
    }
    view_of view(base.get());
    script_writer w;
    w.press("enter")
        .button(FIRST_TOOL_BUTTON + TOOL_CREATE_FOOD)
        .left(view.sx(6), view.sy(3))
        .press("s")
        .shot("save_failed.png")
        .press("enter")
        .press("x")
        .press("y");
    run(w);
    EXPECT_EQ(changed_when_left, 1);
    EXPECT_EQ(torv_test::read_file("lev/base.lev"), before);
}

// While an operation is under way the cursor stays out of the button column
// and the shortcut keys do nothing; clicks below the last button and on the
// empty slot do nothing; screenshots take the first free numbers.
TEST_F(EditorSession, GuardsAndScreenshots) {
    torv_test::write_file("snap01.pcx", "not mine");
    level fresh;
    view_of view(&fresh);
    const double width = view.view.x2 - view.view.x1;
    script_writer w;
    w.button(FIRST_TOOL_BUTTON + TOOL_CREATE_VERTEX)
        .left(view.sx(-10), view.sy(-5))
        .mouse(50, 200)
        .press("z")
        .press("x")
        .press("esc")
        .left(BUTTON_X, 475)
        .left(BUTTON_X, slot_y(12))
        .mouse(300, 200)
        .press("i")
        .press("i")
        .press("i")
        .press("x")
        .press("y");  // the first point marked the level as changed
    run(w);
    EXPECT_EQ(backend_->warped_x(), PANEL_WIDTH);
    EXPECT_EQ(backend_->warped_y(), 200);
    EXPECT_DOUBLE_EQ(memory.view.x2 - memory.view.x1, width);
    EXPECT_EQ(memory.tool, TOOL_CREATE_VERTEX);
    EXPECT_EQ(torv_test::read_file("snap01.pcx"), "not mine");
    for (const char* name : {"snap00.pcx", "snap02.pcx", "snap03.pcx"}) {
        EXPECT_TRUE(fs::exists(name)) << name;
    }
    EXPECT_FALSE(fs::exists("snap04.pcx"));
    EXPECT_FALSE(fs::exists("snaptmp_.pcx"));

    // The picture is the drawing buffer with the cursor cross, in the editor
    // palette.
    std::FILE* file = std::fopen("snap00.pcx", "rb");
    ASSERT_NE(file, nullptr);
    picture shot("snap00.pcx", file);
    std::fclose(file);
    EXPECT_EQ(get_pixel(&shot, 0, 0), COLOUR_FRAME);
    EXPECT_EQ(get_pixel(&shot, 1, 1), COLOUR_PANEL);
    EXPECT_EQ(get_pixel(&shot, 50, 60), COLOUR_SCREEN);
    EXPECT_EQ(get_pixel(&shot, 300, 200), (COLOUR_PANEL + 128) % 256);
    const std::string bytes = torv_test::read_file("snap00.pcx");
    ASSERT_GT(bytes.size(), 769u);
    const std::string tail = bytes.substr(bytes.size() - 768);
    unsigned char rgb[768];
    editor_palette_rgb(rgb);
    for (int i = 0; i < 768; ++i) {
        ASSERT_EQ(static_cast<unsigned char>(tail[i]), (rgb[i] / 4) << 2) << i;
    }
}

// The list dialog over many files: the long scroll buttons, the keys, a
// click on a row; Escape leaves everything as it was.
TEST_F(EditorSession, OpenListScrollsAndClicks) {
    level level;
    for (int i = 24; i >= 0; --i) {
        char name[16];
        std::snprintf(name, sizeof name, "lv%02d.lev", i);
        level.save(name);
    }
    script_writer w;
    w.press("esc")  // the start-up chooser: a new level
        .press("o")
        .left(260, 354)  // down: +9
        .press("pgdn")   // +9
        .press("down")   // 19, rows 10..19 shown
        .shot("open_list.png")
        .left(260, 137 + 2 * 20 + 10)  // the third row: lv12
        .wait(0.3)
        .press("o")
        .press("pgdn")
        .press("pgdn")
        .press("pgdn")  // clamped to the last
        .press("esc")
        .press("o")
        .press("pgdn")
        .press("pgdn")
        .press("pgdn")
        .press("enter")
        .wait(0.3)
        .press("x");
    run(w);
    EXPECT_STREQ(editor_file, "LV24.LEV");
}

TEST(EditorPalette, Entries) {
    unsigned char rgb[768];
    editor_palette_rgb(rgb);
    struct entry {
        int index, r, g, b;
    };
    const entry cases[] = {
        {0, 0, 0, 0},        {1, 122, 131, 181},      {2, 48, 56, 107},     {3, 171, 146, 142},
        {4, 252, 218, 213},  {6, 213, 148, 139},      {9, 255, 255, 255},   {10, 180, 120, 110},
        {11, 128, 128, 128}, {39, 0, 0, 0},           {62, 255, 255, 255},  {63, 128, 128, 128},
        {64, 8, 8, 8},       {64 + 27, 72, 136, 200}, {127, 200, 200, 200}, {128, 255, 255, 255},
        {128 + 4, 0, 0, 0},  {128 + 3, 0, 0, 0},      {128 + 11, 0, 0, 0},  {255, 0, 0, 0},
    };
    for (const entry& e : cases) {
        EXPECT_EQ(rgb[3 * e.index], e.r) << e.index;
        EXPECT_EQ(rgb[3 * e.index + 1], e.g) << e.index;
        EXPECT_EQ(rgb[3 * e.index + 2], e.b) << e.index;
    }
}

TEST(EditorNames, SortNamesFoldsCaseAndPutsPrefixesFirst) {
    const char* list[] = {"b", "ab", "A", "abc", "B", "Ab", "a", "ZZ", "m2", "M1"};
    name_table table;
    set_name_table(table, list, 10);
    sort_names(table, 10);
    const char* expected[] = {"A", "a", "Ab", "ab", "abc", "B", "b", "M1", "m2", "ZZ"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_STREQ(table.names[i], expected[i]) << i;
    }
}

// Create Picture with the chooser (a picture, then a texture through a
// mask), Delete Picture, Delete Vertex refused on a triangle and allowed on
// the box, Delete Polygon, and Zoom In by two corners.
TEST_F(EditorSession, PicturesDeletionsAndZoomIn) {
    auto base = box_level("Base");
    base->save("base.lev");
    std::strcpy(editor_file, "base.lev");
    view_of view(base.get());
    const vec2 place1(14, 1), place2(5, 6), tree(3, 2);
    const double old_pixel = view.pixel();
    script_writer w;
    w.press("enter")
        .button(FIRST_TOOL_BUTTON + TOOL_CREATE_PICTURE)
        .right(300, 300)
        .left(330, 150)  // picture field
        .press("down")
        .shot("picture_chooser.png")
        .press("enter")
        .press("enter")  // OK
        .left(view.sx(place1.x), view.sy(place1.y))
        .right(300, 300)
        .left(330, 180)  // texture field
        .press("enter")
        .left(330, 210)  // mask field
        .press("down")
        .shot("mask_chooser.png")
        .press("enter")
        .shot("choose_picture.png")
        .press("enter")
        .left(view.sx(place2.x), view.sy(place2.y))
        .button(FIRST_TOOL_BUTTON + TOOL_DELETE_PICTURE)
        .left(view.sx(tree.x) + 2, view.sy(tree.y) + 1)
        .button(FIRST_TOOL_BUTTON + TOOL_DELETE_VERTEX)
        .left(view.sx(10), view.sy(4))  // the island's top: a triangle
        .shot("triangle_refused.png")
        .press("enter")
        .left(view.sx(20), view.sy(10))  // the box's corner
        .button(FIRST_TOOL_BUTTON + TOOL_DELETE_POLYGON)
        .left(view.sx(8), view.sy(6))
        .button(FIRST_TOOL_BUTTON + TOOL_ZOOM_IN)
        .left(view.sx(2), view.sy(2))
        .mouse(view.sx(6), view.sy(4))
        .shot("zoom_window.png")
        .left(view.sx(6), view.sy(5))
        .press("s")
        .wait(0.5)
        .press("x");
    run(w);

    // The window's corners are whole pixels of the old view.
    EXPECT_NEAR(memory.view.x2 - memory.view.x1, 4.0, 2 * old_pixel);
    auto level = read_level("base.lev");
    ASSERT_NE(context.loaded.graphics(), nullptr);
    int pictures = 0;
    for (const level_picture* sp : level->pictures) {
        if (!sp) {
            continue;
        }
        ++pictures;
        if (sp->picture[0]) {
            EXPECT_STREQ(sp->picture, context.loaded.graphics()->decorations[1].name);
            EXPECT_NEAR(sp->pos.x, place1.x, 0.2);
        } else {
            EXPECT_STREQ(sp->texture, context.loaded.graphics()->textures[0].name);
            EXPECT_STREQ(sp->mask, context.loaded.graphics()->masks[1].name);
            EXPECT_NEAR(sp->pos.x, place2.x, 0.2);
        }
    }
    EXPECT_EQ(pictures, 2);  // the tree went
    int polygons = 0;
    for (const polygon* g : level->polygons) {
        if (g) {
            ++polygons;
            EXPECT_EQ(g->vertex_count, 3);  // the box lost a corner; the island is gone
        }
    }
    EXPECT_EQ(polygons, 1);
}

}  // namespace
