// The stored solutions are scripts a person can play: per key, no press or
// release within 125 ms of the one before, no press shorter than 60 ms; a
// turn is a 60 ms tap. The solver refuses scripts that break this by the
// same check.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "level_lists.h"
#include "play/scripted_run.h"
#include "playable.h"
#include "support/fatal_test.h"

namespace {

using level_lists::list_lines;
using level_lists::SOURCES;

// A text that fails to parse marks the test as failed but does not stop it, because an ASSERT
// cannot be used in a function that returns a value.
std::vector<std::string> faults_of(const std::string& text) {
    control_script script;
    std::string error;
    EXPECT_TRUE(parse_control_script(text, "case", script, error)) << error;
    return unplayable_changes(script);
}

struct rule_case {
    const char* script;
    const char* first_fault;  // "" when playable
};

// Spacing is measured from press to press and from release to release, so the second case passes
// although only 0.065 s lie between the release at 0.06 and the press at 0.125. In the fourth case
// the second press lasts long enough, 0.125 to 0.2, but the releases at 0.1 and 0.2 are too close.
// Lines with B: have keys of their own: throttle at 0 and B's throttle at 0.1 do not clash.
const rule_case RULE_CASES[] = {
    {"0 throttle\n0.125 throttle left\n0.25 throttle\n0.375 -\n", ""},
    {"0 throttle\n0.06 -\n0.125 throttle\n", ""},
    {"0 left\n0.059 -\n", "line 2: left released 0.059 s after its press"},
    {"0 right\n0.1 -\n0.125 right\n0.2 -\n",
     "line 4: right released 0.100 s after its last release"},
    {"0 brake\n0.06 -\n0.1 brake\n", "line 3: brake pressed 0.100 s after its last press"},
    {"0 throttle\n0.06 -\n0.125 throttle\n0.15 -\n",
     "line 4: throttle released 0.025 s after its press"},
    {"1 throttle turn\n1.125 turn\n1.25 throttle turn\n", ""},
    {"1 turn\n1.1 turn\n", "line 2: turn pressed 0.100 s after its last press"},
    {"1 turn\n1.05 right turn\n", "line 2: turn released 0.050 s after its press"},
    {"0 throttle\n0.1 B: throttle\n0.13 brake\n0.2 B: -\n", ""},
    {"0 B: left\n0.05 B: -\n", "line 2: left released 0.050 s after its press"},
};

TEST(PlayableScripts, RuleCases) {
    for (const rule_case& c : RULE_CASES) {
        const std::vector<std::string> faults = faults_of(c.script);
        if (*c.first_fault == 0) {
            // The message is evaluated only when the expectation fails, so faults[0] is not read
            // from an empty list.
            EXPECT_TRUE(faults.empty()) << c.script << faults[0];
        } else {
            ASSERT_FALSE(faults.empty()) << c.script;
            EXPECT_EQ(faults[0], c.first_fault) << c.script;
        }
    }
}

TEST(PlayableScripts, EveryStoredSolutionCanBePlayedByAPerson) {
    std::vector<std::string> sources = list_lines("internal.txt");
    for (const std::string& external : list_lines("external.txt")) {
        sources.push_back(external);
    }
    // Without this floor, empty or shortened lists would let the loop pass with little or nothing
    // checked.
    ASSERT_GT(sources.size(), 55u);
    for (const std::string& source : sources) {
        const std::string path = SOURCES + source + ".controls";
        control_script script;
        std::string error;
        ASSERT_TRUE(load_control_script(path, script, error)) << error;
        // A script with a single change has no pair of changes to compare and would pass the check
        // below whatever it held.
        EXPECT_GT(script.changes.size(), 1u) << path;
        const std::vector<std::string> faults = unplayable_changes(script);
        EXPECT_TRUE(faults.empty()) << path << ": " << faults.size() << " faults, first "
                                    << (faults.empty() ? "" : faults[0]);
    }
}

}  // namespace
