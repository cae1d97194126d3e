// The game itself on a full disk: the saves at the quit fail, the program
// ends through its fatal path (exit, no unwinding) with the message, and the
// old state.dat and stats.txt are whole, with no half-written file left.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "e2e/e2e_game.h"
#include "level/level.h"
#include "level/level_object.h"
#include "safety_fixture.h"
#include "state/state.h"
#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;
using torv_test::read_file;
using torv_test::write_file;

// Runs the game with its writes limited to `kilobytes` per file.
int run_on_full_disk(const e2e::session& s, int kilobytes) {
    write_file("session.txt", s.text() + "at " + std::to_string(s.now() + 1.0) + " quit\n");
    const std::string command = "bash -c \"trap '' XFSZ; ulimit -f " + std::to_string(kilobytes) +
                                "; exec '" + TORV_BINARY_DIR +
                                "/game/torv' --headless --script session.txt\" "
                                "</dev/null >output.txt 2>&1";
    return std::system(command.c_str());
}

TEST(GameOnAFullDisk, TheQuitKeepsTheOldStateAndStats) {
    safety::enter_game_dir();
    e2e::make_game_dir();
    e2e::write_state({"alice"});
    write_file("stats.txt", "the old stats");
    const std::string old_state = read_file("state.dat");
    ASSERT_GT(old_state.size(), 20000u);
    const safety::tree before = safety::snapshot(".");

    e2e::session s;
    s.past_intro().press("enter").wait(0.6);
    s.press("esc").press("enter").press("enter", 0.6).press("enter");
    const int status = run_on_full_disk(s, 16);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file("output.txt");
    const std::string output = read_file("output.txt");
    EXPECT_TRUE(output.find("Could not open STATS.TXT for writing!") != std::string::npos ||
                output.find("Could not open for write file!: ") != std::string::npos)
        << output;

    // Only the session's own files are new; nothing else changed.
    safety::tree after = safety::snapshot(".");
    after.erase("session.txt");
    after.erase("output.txt");
    EXPECT_EQ(safety::differences(before, after), "");
    EXPECT_EQ(read_file("state.dat"), old_state);
}

// An external level on which the bike falls onto the exit at once, made
// big (about 70 KB, more than state.dat) by round islands far away.
void write_big_level(const char* path) {
    level level;
    for (level_object*& object : level.objects) {
        delete object;
        object = nullptr;
    }
    level.objects[0] = new level_object(vec2(0.0, 0.5), OBJECT_START);
    level.objects[1] = new level_object(vec2(0.0, 1.5), OBJECT_EXIT);
    constexpr int islands = 5;
    constexpr int vertices = 900;
    for (int i = 0; i < islands; ++i) {
        std::vector<vec2> circle;
        for (int k = 0; k < vertices; ++k) {
            const double a = 2.0 * 3.141592 * k / vertices;
            circle.emplace_back(60.0 + 15.0 * i + 5.0 * std::cos(a), 5.0 * std::sin(a));
        }
        level.polygons[1 + i] = new polygon(circle.data(), vertices, 0);
    }
    std::strcpy(level.level_name, "Big");
    std::strcpy(level.graphics_set_name, "default");
    level.save_path(path);
}

// The best time of an external level goes into its file at the end of the
// run; the write stops half way, and the fatal path ends the program in the
// middle of the save. The level is whole and no temporary file is left.
TEST(GameOnAFullDisk, AFailedBestTimeSaveKeepsTheLevel) {
    safety::enter_game_dir();
    e2e::make_game_dir();
    e2e::write_state({"alice"});
    write_big_level("lev/big.lev");
    const std::string old_level = read_file("lev/big.lev");
    ASSERT_GT(old_level.size(), 72000u);
    const safety::tree before = safety::snapshot(".");

    e2e::session s;
    s.past_intro().press("enter").wait(0.6);
    // Play, External File, the only file; the run ends by itself.
    s.press("enter").press("up").press("enter").press("enter").run_ends_by_itself();
    // A key for the error screen (closing the window there would quit
    // through the menu's quit instead).
    s.press("enter", 0.5);
    const int status = run_on_full_disk(s, 70);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file("output.txt");
    EXPECT_NE(read_file("output.txt").find("Could not write file:"), std::string::npos)
        << read_file("output.txt");

    safety::tree after = safety::snapshot(".");
    after.erase("session.txt");
    after.erase("output.txt");
    after.erase("state.dat");  // saved whole at the start of the run
    safety::tree expected = before;
    expected.erase("state.dat");
    EXPECT_EQ(safety::differences(expected, after), "");
    EXPECT_EQ(read_file("lev/big.lev"), old_level);
}

}  // namespace
