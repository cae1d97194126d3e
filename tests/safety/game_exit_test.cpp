// The game itself on a full disk: the saves at the quit fail, the program
// ends through its fatal path (exit, no unwinding) with the message, and the
// old state.dat and stats.txt are whole, with no half-written file left.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/e2e_game.h"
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

}  // namespace
