// Searches on threads: each plays on a world of its own (level, grid,
// bikes, keys), so two searches side by side find exactly what each finds
// alone, and the searches of one solver stop once one has found a run.

#include "side_by_side.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/fatal.h"
#include "plan.h"
#include "support/fatal_test.h"

namespace {

const std::string TUTORIAL = std::string(TORV_BINARY_DIR) + "/game/lev/tutor1.lev";

fatal_sink outside_search = nullptr;

// As the solver's own: a fatal check met while searching ends the branch.
[[noreturn]] void search_sink(const fatal_message& m) {
    if (searching) {
        throw run_broke_off();
    }
    outside_search(m);
    std::abort();
}

class SideBySide : public ::testing::Test {
  protected:
    void SetUp() override { outside_search = set_fatal_sink(search_sink); }
    void TearDown() override { set_fatal_sink(outside_search); }
};

// Ends at the first finish, so that what a search finds does not depend on
// how fast the machine is.
search_options first_finish(unsigned seed) {
    search_options o;
    o.seconds = 240.0;
    o.improve_seconds = 0.0;
    o.seed = seed;
    return o;
}

search_result search_alone(const std::string& path, unsigned seed) {
    const std::unique_ptr<search_world> world = make_search_world(path);
    const progress_measure progress(*world->level);
    searching = true;
    search_result r = search(*world->run, progress, first_finish(seed));
    searching = false;
    return r;
}

void expect_same_search(const search_result& alone, const search_result& beside) {
    ASSERT_TRUE(alone.found);
    EXPECT_EQ(beside.found, alone.found);
    EXPECT_EQ(beside.finish_time, alone.finish_time);
    EXPECT_EQ(beside.plan, alone.plan);
    EXPECT_EQ(beside.segments, alone.segments);
    EXPECT_EQ(beside.cells, alone.cells);
}

TEST_F(SideBySide, TwoSearchesOnTwoThreadsFindWhatEachFindsAlone) {
    const search_result first = search_alone(TUTORIAL, 1);
    const search_result second = search_alone(TUTORIAL, 2);
    // Different seeds take different ways: a mix-up would show.
    ASSERT_NE(first.plan, second.plan);

    const std::unique_ptr<search_world> world_1 = make_search_world(TUTORIAL);
    const std::unique_ptr<search_world> world_2 = make_search_world(TUTORIAL);
    const progress_measure progress(*world_1->level);
    search_result beside_1;
    search_result beside_2;
    auto searcher = [&progress](search_world& world, unsigned seed, search_result& out) {
        return std::thread([&progress, &world, seed, &out] {
            searching = true;
            out = search(*world.run, progress, first_finish(seed));
            searching = false;
        });
    };
    std::thread one = searcher(*world_1, 1, beside_1);
    std::thread two = searcher(*world_2, 2, beside_2);
    one.join();
    two.join();
    expect_same_search(first, beside_1);
    expect_same_search(second, beside_2);
}

TEST_F(SideBySide, TheFastestRunFoundReplaysToItsTime) {
    search_options options = first_finish(5);
    const search_result found = search_side_by_side(TUTORIAL, options, 3);
    ASSERT_TRUE(found.found);
    EXPECT_GE(found.seed, 5u);
    EXPECT_LE(found.seed, 7u);
    // Played afresh on a world of its own, frame by frame, the plan
    // finishes in the time found.
    const std::unique_ptr<search_world> world = make_search_world(TUTORIAL);
    searching = true;
    for (std::size_t i = 0; i < found.plan.size() && !world->run->finished(); i++) {
        play_segment(*world->run, found.plan[i]);
    }
    searching = false;
    ASSERT_TRUE(world->run->finished());
    EXPECT_EQ(world->run->finish_time(), found.finish_time);
}

TEST_F(SideBySide, ProgressIsReportedFromTheSearches) {
    search_options options = first_finish(1);
    options.report_seconds = 0.0;
    std::vector<search_progress> reports;
    options.report = [&reports](const search_progress& p) { reports.push_back(p); };
    const search_result found = search_side_by_side(TUTORIAL, options, 2);
    ASSERT_TRUE(found.found);
    ASSERT_FALSE(reports.empty());
    // The board shows the best so far: never less food than before.
    for (std::size_t i = 1; i < reports.size(); i++) {
        EXPECT_GE(reports[i].eaten, reports[i - 1].eaten);
        if (reports[i].eaten == reports[i - 1].eaten) {
            EXPECT_LE(reports[i].distance, reports[i - 1].distance);
        }
        EXPECT_GT(reports[i].food_total, 0);
    }
}

}  // namespace
