// The command line of torv, and a start that cannot work: each says why on
// its output and ends with a code a launcher can tell from a game played
// (0), so that a desktop or a script sees the failure.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;
using torv_test::read_file;

const std::string GAME_PROGRAM = std::string(TORV_BINARY_DIR) + "/game/torv";

struct outcome {
    int exit_code = -1;
    std::string output;
};

// Runs a torv program with the arguments (a shell's words) from the current
// directory, with HOME in the scratch directory.
outcome run(const std::string& program, const std::string& arguments) {
    const std::string command = "env -u XDG_DATA_HOME HOME='" + fs::absolute("home").string() +
                                "' '" + program + "' " + arguments + " </dev/null >output.txt 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file("output.txt")};
}

struct option_case {
    const char* arguments;
    int exit_code;
    const char* says;
};

TEST(CommandLine, OptionsAreAnsweredWithoutStartingTheGame) {
    const option_case cases[] = {
        {"--help", 0, "usage: torv [OPTION]..."},
        {"--help", 0, "--data-dir DIR"},
        {"--help", 0, "--fullscreen"},
        {"--version", 0, "torv " TORV_PROJECT_VERSION "\n"},
        {"--bogus", 2, "torv: unknown argument '--bogus'"},
        {"--data-dir", 2, "torv: --data-dir needs a value"},
        {"--headless", 2, "--headless needs --script FILE"},
        {"a.lev b.lev", 2, "unknown argument 'b.lev'"},
    };
    for (const option_case& c : cases) {
        const outcome o = run(GAME_PROGRAM, c.arguments);
        EXPECT_EQ(o.exit_code, c.exit_code) << c.arguments << ": " << o.output;
        EXPECT_NE(o.output.find(c.says), std::string::npos) << c.arguments << ": " << o.output;
        EXPECT_FALSE(fs::exists("home")) << c.arguments << ": no game directory is made";
    }
}

TEST(CommandLine, AGameWithoutItsDataAnywhereSaysSoAndFails) {
    // The program alone, as if installed without its share/torv.
    fs::create_directories("usr/bin");
    fs::copy_file(GAME_PROGRAM, "usr/bin/torv");
    fs::create_directories("elsewhere");
    fs::current_path("elsewhere");
    const outcome o = run("../usr/bin/torv", "--window");
    fs::current_path("..");
    EXPECT_EQ(o.exit_code, 1) << o.output;
    EXPECT_NE(o.output.find("cannot find the game's data (torv.res)"), std::string::npos)
        << o.output;
    EXPECT_EQ(o.output.find("Press a key!"), std::string::npos) << o.output;
    EXPECT_FALSE(fs::exists("home/.local/share/torv"));
}

TEST(CommandLine, AGameDirectoryThatCannotBeMadeSaysSoAndFails) {
    torv_test::write_file("in_the_way", "a file");
    const outcome o = run(GAME_PROGRAM, "--window --data-dir in_the_way/torv");
    EXPECT_EQ(o.exit_code, 1) << o.output;
    EXPECT_NE(o.output.find("cannot make the directory"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("in_the_way/torv"), std::string::npos) << o.output;
}

}  // namespace
