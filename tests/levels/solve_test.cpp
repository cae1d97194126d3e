// levtool solve on the first ten internal levels, made from their sources:
// each is finished within a generous budget, and the script it writes
// finishes through levtool play in the time it reported.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "level_lists.h"
#include "support/fatal_test.h"

namespace {

int run(const std::string& command) {
    const int status = std::system((command + " > out.txt 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string tool(const char* name) {
    return std::string(TORV_BINARY_DIR) + "/tools/" + name;
}

int reported_time(const std::string& out) {
    std::smatch m;
    if (std::regex_search(out, m, std::regex("finished in [0-9:]+ \\(([0-9]+) hundredths\\)"))) {
        return std::stoi(m[1]);
    }
    return -1;
}

constexpr int SIMPLE_LEVELS = 10;

TEST(SolveInternalLevels, TheFirstTenAreFinishedAndTheirScriptsReplay) {
    const std::vector<std::string> names = level_lists::list_lines("internal.txt");
    ASSERT_GE(names.size(), static_cast<std::size_t>(SIMPLE_LEVELS));
    const std::string pictures = std::string(TORV_BINARY_DIR) + "/content/lgr";
    for (int i = 0; i < SIMPLE_LEVELS; ++i) {
        const std::string& name = names[i];
        SCOPED_TRACE(name);
        ASSERT_EQ(run(tool("levgen") + " json " + level_lists::SOURCES + name + ".lvl " + pictures +
                      " " + name + ".json"),
                  0)
            << torv_test::read_file("out.txt");
        ASSERT_EQ(run(tool("levtool") + " import " + name + ".json " + name + ".lev"), 0)
            << torv_test::read_file("out.txt");
        // One search: the suite runs tests side by side on a shared machine.
        ASSERT_EQ(run(tool("levtool") + " solve " + name + ".lev --seconds 180 --workers 1 " +
                      "--quiet --controls " + name + ".controls"),
                  0)
            << torv_test::read_file("out.txt");
        const int time = reported_time(torv_test::read_file("out.txt"));
        ASSERT_GT(time, 0) << torv_test::read_file("out.txt");
        ASSERT_EQ(run(tool("levtool") + " play " + name + ".lev --controls " + name + ".controls"),
                  0)
            << torv_test::read_file("out.txt");
        EXPECT_NE(
            torv_test::read_file("out.txt").find("result: finished " + std::to_string(time) + "\n"),
            std::string::npos)
            << torv_test::read_file("out.txt");
    }
}

}  // namespace
