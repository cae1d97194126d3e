// levtool solve: a finish is found and given with its time, and the control
// script it writes finishes through levtool play in that time; a level that
// cannot be finished gives "found none" (said to be no proof); a level that
// fails the topology check is not searched.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "editor/solver_workers.h"
#include "editor_fixture.h"
#include "level/level.h"
#include "support/fatal_test.h"

namespace {

using editor_test::box;
using editor_test::make_level;

using editor_test::levtool;
using run_result = torv_test::command_result;

// The hundredths in "finished in M:SS:HH (N hundredths)", or -1.
int reported_time(const std::string& out) {
    std::smatch m;
    if (std::regex_search(out, m, std::regex("finished in [0-9:]+ \\(([0-9]+) hundredths\\)"))) {
        return std::stoi(m[1]);
    }
    return -1;
}

TEST(LevtoolSolve, FindsAFinishOfTheTutorialThatItsScriptReplays) {
    const std::string tutorial = std::string(TORV_BINARY_DIR) + "/game/lev/tutor1.lev";
    const run_result r = levtool("solve " + tutorial +
                                 " --seconds 120 --workers 1 --controls t.controls --rec t.rec");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const int time = reported_time(r.out);
    ASSERT_GT(time, 0) << r.out;
    EXPECT_EQ(script_finish_time("t.controls"), time);
    EXPECT_GT(std::filesystem::file_size("t.rec"), 0u);

    const run_result played = levtool("play " + tutorial + " --controls t.controls");
    EXPECT_EQ(played.exit_code, 0) << played.out;
    EXPECT_NE(played.out.find("result: finished " + std::to_string(time) + "\n"), std::string::npos)
        << played.out;
}

// The exit lies in a room of air closed all round by ground: no run reaches
// it.
TEST(LevtoolSolve, ALevelThatCannotBeFinishedGivesFoundNoneAndNoProof) {
    auto level = make_level({box(0, 0, 30, 12), box(20, 2, 28, 10), box(22, 4, 26, 8)}, vec2(24, 6),
                            vec2(4, 10));
    std::filesystem::create_directory("lev");
    level->save_path("lev/closed.lev");
    const run_result r =
        levtool("solve lev/closed.lev --seconds 2 --workers 1 --controls never.controls");
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.out.find("found none in 2 s"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("no proof"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists("never.controls"));
}

TEST(LevtoolSolve, TheTopologyCheckComesFirst) {
    // Two boxes that cross.
    auto level = make_level({box(0, 0, 10, 10), box(5, 5, 15, 15)}, vec2(2, 2), vec2(3, 2));
    std::filesystem::create_directory("lev");
    level->save_path("lev/crossing.lev");
    const run_result r = levtool("solve lev/crossing.lev --seconds 30 --workers 1");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("topology check failed"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("finished in"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("found none"), std::string::npos) << r.out;
}

// A replay names its level by the level's file name, which the game reads
// only in 8.3 form: asked for one of a level with a longer name, solve says
// so before it searches and writes nothing.
TEST(LevtoolSolve, AReplayOfALevelWithALongFileNameIsRefusedBeforeTheSearch) {
    const std::string tutorial = std::string(TORV_BINARY_DIR) + "/game/lev/tutor1.lev";
    std::filesystem::copy_file(tutorial, "a_long_level_name.lev");
    const run_result r = levtool(
        "solve a_long_level_name.lev --seconds 120 --workers 1 --controls l.controls --rec l.rec");
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.out.find("a replay needs a level file with an 8.3 name, not a_long_level_name.lev"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("finished in"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists("l.rec"));
    EXPECT_FALSE(std::filesystem::exists("l.controls"));

    // Without a replay asked for, the long name is no obstacle.
    const run_result found =
        levtool("solve a_long_level_name.lev --seconds 120 --workers 1 --controls l.controls");
    EXPECT_EQ(found.exit_code, 0) << found.out;
    EXPECT_GT(reported_time(found.out), 0) << found.out;
}

TEST(LevtoolSolve, BadUseIsRefused) {
    for (const char* arguments : {"solve", "solve a.lev --seconds 0", "solve a.lev --bogus"}) {
        EXPECT_EQ(levtool(arguments).exit_code, 2) << arguments;
    }
}

TEST(SolverTexts, FinishTimesAsTheGameShowsThem) {
    EXPECT_EQ(finish_time_text(1767), "0:17:67");
    EXPECT_EQ(finish_time_text(6205), "1:02:05");
    EXPECT_EQ(finish_time_text(0), "0:00:00");
}

}  // namespace
