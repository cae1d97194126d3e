/*
 * Builds small levels in memory, each with one known fault or none, and compares what the topology
 * check reports with the expected error, place and indices. The first tests call
 * find_topology_error directly and topology_error_lines for the wording; the later ones run
 * check_topology in an editor session, with scripted key presses answering its dialogs, and read
 * the view and the screen afterwards. In the levels built here object 0 is the exit and object 1
 * the start. The check may move vertices of the level it is given, so a level is not necessarily
 * unchanged after a call.
 */
#include "editor/topology.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "editor/view.h"
#include "editor_fixture.h"
#include "level/level.h"
#include "support/fatal_test.h"

namespace {

using editor_test::box;
using editor_test::make_level;

// A circle of n vertices.
std::vector<vec2> circle(double r, int n, vec2 centre = vec2(0, 0)) {
    std::vector<vec2> v;
    for (int i = 0; i < n; ++i) {
        // The angle stops one step short of the full turn: vertex n would be vertex 0 again, and
        // the polygon closes by itself.
        const double a = i * 2 * 3.141592653589793 / n;
        v.push_back(centre + vec2(r * std::cos(a), r * std::sin(a)));
    }
    return v;
}

// Five nested circles of 1000 vertices (5000 in all); the start and the exit
// lie in the air between the two outermost.
std::unique_ptr<level> level_of_5000_vertices() {
    // A point inside an odd number of nested polygons is air. The exit and the start, about 45
    // from the centre, are inside the circle of radius 50 only, so this level has no fault besides
    // what a test adds.
    return make_level(
        {circle(10, 1000), circle(20, 1000), circle(30, 1000), circle(40, 1000), circle(50, 1000)},
        vec2(45, 0), vec2(45, 1));
}

void add_grass(level& level, int slot, const std::vector<vec2>& v) {
    // The last argument is 1 for grass and 0 for ground. The slot must be empty, because a polygon
    // already there would be overwritten without being deleted.
    level.polygons[slot] = new polygon(v.data(), static_cast<int>(v.size()), 1);
}

void add_object(level& level, int slot, vec2 pos, int type) {
    // As with grass, the slot must be empty or its old object leaks.
    level.objects[slot] = new level_object(pos, type);
}

// Exactly 5000 vertices are accepted, although the message for too many speaks of less than 5000.
// The clock starts after the level is built, so only the check is timed.
TEST(TopologyCheck, FiveThousandVerticesPassAndTheCheckIsFast) {
    auto level = level_of_5000_vertices();
    const auto begin = std::chrono::steady_clock::now();
    const topology_result r = find_topology_error(level.get());
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_EQ(r.error, topology_error::none);
    EXPECT_EQ(r.vertex_count, 5000);
    std::printf("topology check of 5000 vertices: %.1f ms\n", ms);
    RecordProperty("milliseconds", static_cast<int>(ms));
    EXPECT_LT(ms, 1000.0);  // about 30 ms on a quiet machine; room for a loaded one
}

TEST(TopologyCheck, FiveThousandAndOneVerticesFailBeforeAnythingElse) {
    // A grass triangle counts too; the crossing polygon is not looked at,
    // the count comes first.
    auto level = level_of_5000_vertices();
    add_grass(*level, 5, {{44, -1}, {46, -1}, {45, -2}});
    // This box crosses the circles, a fault that would be reported if the count did not end the
    // check. The total is 5000 + 3 + 4 = 5007.
    level->polygons[6] = new polygon(box(0, 0, 60, 60).data(), 4, 0);
    const topology_result r = find_topology_error(level.get());
    EXPECT_EQ(r.error, topology_error::too_many_vertices);
    EXPECT_EQ(r.vertex_count, 5007);
    EXPECT_EQ(
        topology_error_lines(r),
        (std::vector<std::string>{"Error: The number of vertices must be less than 5000!",
                                  "There are 5007 vertices now in the level.",
                                  "Please delete some vertices or polygons from this level!"}));
    // Exactly one over.
    auto over = level_of_5000_vertices();
    // Two vertices fewer and a grass triangle more give 5000 - 2 + 3 = 5001, the smallest count
    // that is refused.
    over->polygons[0]->delete_vertex(0);
    over->polygons[0]->delete_vertex(0);
    add_grass(*over, 5, {{44, -1}, {46, -1}, {45, -2}});
    const topology_result one_over = find_topology_error(over.get());
    EXPECT_EQ(one_over.error, topology_error::too_many_vertices);
    EXPECT_EQ(one_over.vertex_count, 5001);
}

TEST(TopologyCheck, TwoCrossingPolygons) {
    auto level = make_level({box(0, 0, 10, 10), box(5, 5, 15, 15)}, vec2(2, 2), vec2(3, 2));
    const topology_result r = find_topology_error(level.get());
    ASSERT_EQ(r.error, topology_error::crossing);
    // Edge 1 of polygon 0 ((10, 0) -> (10, 10)) meets polygon 1's top edge.
    EXPECT_EQ(r.polygon, 0);
    EXPECT_EQ(r.edge, 1);
    EXPECT_EQ(r.other_polygon, 1);
    EXPECT_NEAR(r.where.x, 10.0, 1e-12);
    EXPECT_NEAR(r.where.y, 5.0, 1e-12);
}

TEST(TopologyCheck, APolygonCrossingItself) {
    // The edges (0, 0) to (10, 10) and (10, 0) to (0, 10) of the first polygon cross at (5, 5).
    // The box round it touches nothing, so both polygon indices in the result must be 0.
    auto level = make_level({{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, box(-5, -5, 20, 20)},
                            vec2(15, 15), vec2(16, 15));
    const topology_result r = find_topology_error(level.get());
    ASSERT_EQ(r.error, topology_error::crossing);
    EXPECT_EQ(r.polygon, 0);
    EXPECT_EQ(r.other_polygon, 0);
    EXPECT_NEAR(r.where.x, 5.0, 1e-12);
    EXPECT_NEAR(r.where.y, 5.0, 1e-12);
}

TEST(TopologyCheck, EqualConsecutiveVerticesAreSeparatedNotCrossing) {
    // Vertices 0 and 1 are the same point, which makes an edge of no length. The check mends this
    // in the level itself by shifting vertex 0 and leaving vertex 1 in place.
    auto level = make_level({{{0, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}}}, vec2(5, 5), vec2(6, 5));
    const topology_result r = find_topology_error(level.get());
    EXPECT_EQ(r.error, topology_error::none);
    // The move stays in the level.
    const vec2 moved = level->polygons[0]->points[0];
    // The box lies at positive x and y, so a shift that is positive in both goes inwards.
    EXPECT_GT(moved.x, 0.0001);
    EXPECT_GT(moved.y, 0.0001);
    EXPECT_EQ(level->polygons[0]->points[1], vec2(0, 0));
}

TEST(TopologyCheck, GrassCrossingGroundIsNoError) {
    auto level = make_level({box(0, 0, 10, 10)}, vec2(2, 2), vec2(3, 2));
    // This grass both crosses the ground polygon and reaches out of it; neither is an error.
    add_grass(*level, 1, box(5, 5, 15, 15));
    add_grass(*level, 2, {{0, 0}, {10, 10}, {10, 0}, {0, 10}});  // crossing itself too
    EXPECT_EQ(find_topology_error(level.get()).error, topology_error::none);
}

TEST(TopologyCheck, ObjectsMayLieUpToOneUnitBeyondThePolygons) {
    const vec2 on_border[] = {{-1, 5}, {11, 5}, {5, -1}, {5, 11}};
    // The limit itself is allowed: x = 11 passes for a box that ends at 10, and a billionth more
    // fails.
    const vec2 beyond[] = {{-1 - 1e-9, 5}, {11 + 1e-9, 5}, {5, -1 - 1e-9}, {5, 11 + 1e-9}};
    for (int side = 0; side < 4; ++side) {
        SCOPED_TRACE(side);
        auto level = make_level({box(0, 0, 10, 10)}, vec2(2, 2), vec2(3, 2));
        add_object(*level, 2, on_border[side], OBJECT_FOOD);
        EXPECT_EQ(find_topology_error(level.get()).error, topology_error::none);
        // Slots 3 and 4 stay empty, so the expected 5 shows that the result gives the slot and not
        // a running count of objects.
        add_object(*level, 5, beyond[side], OBJECT_KILLER);
        const topology_result r = find_topology_error(level.get());
        EXPECT_EQ(r.error, topology_error::object_outside);
        EXPECT_EQ(r.object, 5);
        EXPECT_EQ(r.where, beyond[side]);
    }
}

TEST(TopologyCheck, GrassWidensTheBorders) {
    auto level = make_level({box(0, 0, 10, 10)}, vec2(2, 2), vec2(3, 2));
    add_grass(*level, 1, {{9, 9}, {14, 9}, {14, 12}});
    // The ground alone would allow x up to 11. The grass reaches 14 and moves the limit to 15, so
    // 14.5 passes.
    add_object(*level, 2, vec2(14.5, 5), OBJECT_FOOD);
    EXPECT_EQ(find_topology_error(level.get()).error, topology_error::none);
}

TEST(TopologyCheck, StartInsideGround) {
    // Outside every polygon is ground; so is the inside of two nested ones.
    auto level = make_level({box(0, 0, 10, 10), box(4, 4, 6, 6)}, vec2(2, 2), vec2(10.5, 5));
    topology_result r = find_topology_error(level.get());
    EXPECT_EQ(r.error, topology_error::start_in_ground);
    EXPECT_EQ(r.object, 1);
    EXPECT_EQ(r.where, vec2(10.5, 5));
    // The point (5, 5) is inside both boxes, an even number, and so is ground again.
    level->objects[1]->pos = vec2(5, 5);
    EXPECT_EQ(find_topology_error(level.get()).error, topology_error::start_in_ground);
    // Food, killers and the exit may lie in the ground.
    level->objects[1]->pos = vec2(3, 3);
    // The start now stands in air, while the exit, the food and the killer are all put in ground;
    // only the start is held to that rule.
    level->objects[0]->pos = vec2(5, 5);
    add_object(*level, 2, vec2(10.5, 5), OBJECT_FOOD);
    add_object(*level, 3, vec2(5.5, 5), OBJECT_KILLER);
    EXPECT_EQ(find_topology_error(level.get()).error, topology_error::none);
}

TEST(TopologyCheck, ErrorLines) {
    // Only the error is set; the other fields keep their defaults, as the wording of these errors
    // does not need them.
    topology_result crossing;
    crossing.error = topology_error::crossing;
    EXPECT_EQ(topology_error_lines(crossing),
              (std::vector<std::string>{"Error: Two lines are intersecting each others!",
                                        "After this dialog you will see the intersection.",
                                        "Use Zoomout to see where it is located!"}));
    topology_result outside;
    outside.error = topology_error::object_outside;
    EXPECT_EQ(topology_error_lines(outside),
              (std::vector<std::string>{"Error: An object is outside the level borders!",
                                        "After this dialog you will see the object.",
                                        "Use Zoomout to see where it is located!"}));
    topology_result start;
    start.error = topology_error::start_in_ground;
    EXPECT_EQ(
        topology_error_lines(start),
        (std::vector<std::string>{
            "Error: The start object, which determines the place of the left wheel when you "
            "start to",
            "play on a particular level, is inside ground!",
            "If you cannot resolve this error message, you should try to move this object inside",
            "ground, because it is possible that you have mixed up which is the ground and",
            "which is the air.", "After this dialog you will see the object.",
            "Use Zoomout to see where it is located!"}));
    // A result left at its defaults means no error and gives no lines.
    EXPECT_TRUE(topology_error_lines(topology_result{}).empty());
}

// The editor's form: the "please wait" box, the dialog and the view.
class CheckTopologyTest : public editor_test::ScreenTest {
  protected:
    // The check runs in the editor's session, the level and a wide view
    // given.
    editor_session& use(std::unique_ptr<level> level) {
        // The context takes over the level before the session is opened on it; level_ only borrows
        // the pointer. Call start with the key script first, as the tests do.
        context.loaded.owned_level = std::move(level);
        level_ = context.loaded.current();
        editor_session& s = open_session();
        set_view(s.area.view, level_, vec2(0, 0), 100.0);
        // Cleared so that a test can tell that check_topology itself asked for the redraw.
        s.redraw_all = 0;
        return s;
    }
    // The level checked, which the session's context owns.
    level* level_ = nullptr;
};

// A dialog that is still waiting when the script ends stops the program.
#define EXPECT_WAITS(call) EXPECT_FATAL(call, "DOS-os kilepes!")

TEST_F(CheckTopologyTest, CrossingIsShownAtTheClosestZoom) {
    start("at 0.3 press enter");
    editor_session& s =
        use(make_level({box(0, 0, 10, 10), box(5, 5, 15, 15)}, vec2(2, 2), vec2(3, 2)));
    EXPECT_EQ(check_topology(s, 1), 1);
    // The view shrinks from the wide one set in use to a width of 0.017, centred on the crossing.
    EXPECT_NEAR(s.area.view.x2 - s.area.view.x1, 0.017, 1e-12);
    EXPECT_NEAR(s.area.view.centre.x, 10.0, 1e-9);
    EXPECT_NEAR(s.area.view.centre.y, 5.0, 1e-9);
    EXPECT_EQ(s.redraw_all, 1);
    // The three-line box (110 high) was the last thing drawn.
    EXPECT_EQ(screen(320, 240 - 55), 0);
    EXPECT_EQ(screen(320, 240 - 55 + 1), DIALOG_BACKGROUND);
}

TEST_F(CheckTopologyTest, ObjectOutsideAndStartInGroundMoveTheView) {
    // One Enter for each of the two calls of check_topology; with fewer, the second dialog would
    // still be waiting when the script ends.
    start("at 0.3 press enter\nat 0.6 press enter");
    editor_session& s = use(make_level({box(0, 0, 10, 10)}, vec2(2, 2), vec2(3, 2)));
    add_object(*level_, 4, vec2(12, 3), OBJECT_FOOD);
    EXPECT_EQ(check_topology(s, 1), 1);
    EXPECT_NEAR(s.area.view.x2 - s.area.view.x1, 1.5, 1e-12);
    EXPECT_NEAR(s.area.view.centre.x, 12.0, 1e-12);
    EXPECT_NEAR(s.area.view.centre.y, 3.0, 1e-12);
    delete level_->objects[4];
    // The slot must be cleared after the delete, or the next check would read a freed object. With
    // the food gone, the start at x = 10.5 is the one fault left.
    level_->objects[4] = nullptr;
    level_->objects[1]->pos = vec2(10.5, 7);
    EXPECT_EQ(check_topology(s, 1), 1);
    EXPECT_NEAR(s.area.view.centre.x, 10.5, 1e-12);
    EXPECT_NEAR(s.area.view.centre.y, 7.0, 1e-12);
    // The seven-line box is 190 high.
    EXPECT_EQ(screen(320, 240 - 95), 0);
}

TEST_F(CheckTopologyTest, AllRightIsSaidOnce) {
    // The only Enter answers the first call. The second finds the script at its end, which shows
    // that a level without faults also gets a dialog that waits.
    start("at 0.3 press enter");
    editor_session& s = use(make_level({box(0, 0, 10, 10)}, vec2(2, 2), vec2(3, 2)));
    const double x1 = s.area.view.x1;
    EXPECT_EQ(check_topology(s, 1), 0);
    EXPECT_EQ(s.area.view.x1, x1);
    EXPECT_EQ(s.redraw_all, 1);
    // The second call needs its own answer.
    EXPECT_WAITS(check_topology(s, 1));
}

TEST_F(CheckTopologyTest, WithoutReportOnlyThePleaseWaitBox) {
    // The script is empty, so any dialog that waited for a key would stop the program. That
    // check_topology returns at all shows that none was opened.
    start();
    editor_session& s =
        use(make_level({box(0, 0, 10, 10), box(5, 5, 15, 15)}, vec2(2, 2), vec2(3, 2)));
    const double x1 = s.area.view.x1;
    // Without the report the fault is still returned as 1, but the view stays where it was.
    EXPECT_EQ(check_topology(s, 0), 1);
    EXPECT_EQ(s.area.view.x1, x1);
    // The one-line box without a button.
    EXPECT_EQ(screen(320, 205), 0);
    EXPECT_EQ(screen(320, 262), DIALOG_BACKGROUND);
    delete level_->polygons[1];
    // The pointer is cleared because the next check goes through the polygons again; with the
    // crossing box gone it returns 0.
    level_->polygons[1] = nullptr;
    EXPECT_EQ(check_topology(s, 0), 0);
}

}  // namespace
