// "Can this be finished?" in whole editing sessions: F on the tutorial finds
// a finish, its control script is saved beside the level and finishes
// through levtool play in the time found, the run can be watched and the
// level in the editor is the same afterwards; Esc stops the searches.

#include <cstring>

#include "editor/solver_workers.h"
#include "editor_fixture.h"
#include "editor_session.h"
#include "support/fatal_test.h"

namespace {

using namespace editor_stay;

class SolveSession : public EditorSession {
  protected:
    void SetUp() override {
        EditorSession::SetUp();
        fs::copy_file(game_dir() + "/lev/tutor1.lev", "lev/tutor1.lev");
        std::strcpy(editor_file, "tutor1.lev");
        // One search: the suite shares the machine.
        memory.solver_workers = 1;
    }
};

TEST_F(SolveSession, AFinishIsSavedAsAScriptAndWatchedWithTheLevelKept) {
    script_writer w;
    w.press("enter");
    w.button(3).type("before").press("enter").wait(0.3);
    w.press("f").wait(10).shot("solve_found.png");
    w.press("s").wait(0.5).press("enter");
    w.press("f").wait(10).press("w").wait(40).press("c");
    w.button(3).type("after").press("enter").wait(0.3);
    w.press("x");
    run(w);

    ASSERT_TRUE(fs::exists("lev/before.controls")) << "saved beside the level file";
    const int time = script_finish_time("lev/before.controls");
    ASSERT_GT(time, 0);
    const torv_test::command_result played =
        editor_test::levtool("play lev/tutor1.lev --controls lev/before.controls");
    EXPECT_EQ(played.exit_code, 0) << played.out;
    EXPECT_NE(played.out.find("result: finished " + std::to_string(time) + "\n"), std::string::npos)
        << played.out;
    EXPECT_EQ(torv_test::read_file("lev/after.lev"), torv_test::read_file("lev/before.lev"));
    EXPECT_FALSE(fs::exists("lev/_solve_.lev"));
    EXPECT_EQ(changed_when_left, 0);
}

// The exit lies in a room closed by ground: Esc stops the searches long
// before their time is over, and nothing is saved.
TEST_F(SolveSession, EscStopsTheSearches) {
    auto closed = std::make_unique<level>();
    delete closed->polygons[0];
    const vec2 outer[4] = {{0, 0}, {30, 0}, {30, 12}, {0, 12}};
    const vec2 wall[4] = {{20, 2}, {28, 2}, {28, 10}, {20, 10}};
    const vec2 room[4] = {{22, 4}, {26, 4}, {26, 8}, {22, 8}};
    closed->polygons[0] = new polygon(outer, 4, 0);
    closed->polygons[1] = new polygon(wall, 4, 0);
    closed->polygons[2] = new polygon(room, 4, 0);
    closed->objects[0]->pos = vec2(24, 6);
    closed->objects[1]->pos = vec2(4, 10);
    closed->save("closed.lev");
    std::strcpy(editor_file, "closed.lev");

    script_writer w;
    w.press("enter");
    w.press("f")
        .wait(1)
        .shot("solve_progress.png")
        .press("esc")
        .wait(0.5)
        .shot("solve_stopped.png");
    w.press("enter").press("x");
    const auto start = std::chrono::steady_clock::now();
    run(w);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_FALSE(fs::exists("lev/closed.controls"));
    EXPECT_FALSE(fs::exists("lev/_solve_.lev"));
}

}  // namespace
