// The lgrbuild tool as the content build runs it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "lgr_fixture.h"
#include "support/fatal_test.h"

namespace {

// exit_code is -1 when the shell that runs the tool did not exit normally.
struct run_result {
    int exit_code;
    std::string errors;
};

// Each run overwrites tool.out and tool.err in the current directory, so what one run printed has
// to be read before the next one starts.
run_result run_lgrbuild(const std::string& arguments) {
    std::string command =
        std::string(TORV_BINARY_DIR) + "/tools/lgrbuild " + arguments + " >tool.out 2>tool.err";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, torv_test::read_file("tool.err")};
}

// Starts from an emptied directory, so no picture of an earlier set gets in. Without food, both
// qfood1.pcx and its list line are left out, which keeps the list and the directory in agreement.
void make_set_directory(const std::string& dir, bool with_food) {
    std::filesystem::remove_all(dir);
    ::mkdir(dir.c_str(), 0755);
    for (const lgr_fixture::stored& s : lgr_fixture::base_pictures()) {
        if (with_food || s.name != "qfood1.pcx") {
            torv_test::write_file(dir + "/" + s.name, s.bytes);
        }
    }
    std::string list = std::string(lgr_fixture::BASE_LIST) + (with_food ? "qfood1 mask\n" : "");
    torv_test::write_file(dir + "/pictures.lst", list);
}

// Looks at the current directory without its subdirectories; ".part" counts anywhere in a name,
// not just at its end.
bool no_partial_files() {
    for (const auto& e : std::filesystem::directory_iterator(".")) {
        if (e.path().filename().string().find(".part") != std::string::npos) {
            return false;
        }
    }
    return true;
}

TEST(LgrbuildTool, BuildsTheSameBytesEveryTime) {
    make_set_directory("set", true);
    run_result first = run_lgrbuild("set first.lgr");
    EXPECT_EQ(first.exit_code, 0) << first.errors;
    run_result second = run_lgrbuild("set second.lgr");
    EXPECT_EQ(second.exit_code, 0) << second.errors;
    std::string bytes = torv_test::read_file("first.lgr");
    EXPECT_EQ(bytes.substr(0, 5), "LGR12");
    EXPECT_EQ(torv_test::read_file("second.lgr"), bytes);
    // tool.out now holds the output of the second run; the two textures are sky and ground.
    EXPECT_NE(torv_test::read_file("tool.out").find("2 textures"), std::string::npos);
    EXPECT_TRUE(no_partial_files());
}

TEST(LgrbuildTool, AFailedBuildSaysWhyAndKeepsTheOldOutput) {
    make_set_directory("broken", false);
    torv_test::write_file("keep.lgr", "old contents");
    run_result r = run_lgrbuild("broken keep.lgr");
    EXPECT_EQ(r.exit_code, 1);
    // The builder accepts the set; loading it finds the food missing.
    EXPECT_NE(r.errors.find("Picture is missing from LGR file: qfood1.pcx"), std::string::npos)
        << r.errors;
    EXPECT_EQ(torv_test::read_file("keep.lgr"), "old contents");
    EXPECT_TRUE(no_partial_files());

    r = run_lgrbuild("nowhere keep.lgr");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.errors.find("not a directory: nowhere"), std::string::npos) << r.errors;

    // A wrong number of arguments gives exit code 2, which sets it apart from the 1 of a build
    // that was tried and failed.
    r = run_lgrbuild("only-one-argument");
    EXPECT_EQ(r.exit_code, 2);
}

}  // namespace
