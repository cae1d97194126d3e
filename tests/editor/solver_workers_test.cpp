// The searches of "can this be finished?", with a stand-in for the solver: a
// small script that reports progress and finishes (or not) as the case
// asks. The best progress reported is shown, and the searches run as
// threads of one solver, as many as asked for.

#include "editor/solver_workers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/fatal_test.h"

namespace {

// Its progress lines are not always further than the one before (the
// second eats most, the third as much from farther away). When the case
// lets it, it finishes after a moment in 1000 hundredths plus the number of
// threads it was given; else it waits long, or gives up at once with exit
// code 1 ("none found") when GIVE_UP is set.
constexpr const char* STAND_IN = R"(#!/bin/sh
controls=$2
threads=0
while [ $# -gt 0 ]; do
    if [ "$1" = --threads ]; then threads=$2; fi
    shift
done
echo "progress 0.10 1 3 1.000"
echo "progress 0.20 2 3 4.500"
echo "progress 0.30 2 3 9.000"
if [ -n "$GIVE_UP" ]; then exit 1; fi
if [ -n "$FINISH" ]; then
    sleep 0.3
    printf '# result: finished %d\n0.000 throttle\n' $((1000 + threads)) > "$controls"
    exit 0
fi
exec sleep 30
exit 1
)";

class SolverWorkers : public ::testing::Test {
  protected:
    void SetUp() override {
        torv_test::write_file("stand_in.sh", STAND_IN);
        chmod("stand_in.sh", 0755);
        std::filesystem::create_directory("work");
        request.solver_program = std::filesystem::absolute("stand_in.sh").string();
        request.level_file = "any.lev";
        request.workers = 3;
        request.work_directory = std::filesystem::absolute("work").string();
    }
    void TearDown() override {
        unsetenv("FINISH");
        unsetenv("GIVE_UP");
    }

    // Polls until the searches are over (at most ten seconds).
    solver_state run_to_end(solver_workers& workers) {
        solver_state state = solver_state::running;
        const auto start = std::chrono::steady_clock::now();
        while (state == solver_state::running &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            state = workers.poll();
        }
        return state;
    }

    solver_request request;
};

TEST_F(SolverWorkers, AFinishIsTakenWithTheBestProgressShown) {
    setenv("FINISH", "1", 1);
    solver_workers workers;
    ASSERT_TRUE(workers.start(request));
    EXPECT_EQ(workers.workers(), 3);
    EXPECT_EQ(run_to_end(workers), solver_state::found);
    // The solver was asked for three threads.
    EXPECT_EQ(workers.finish_time(), 1003);
    EXPECT_EQ(workers.controls_file(), request.work_directory + "/search.controls");
    EXPECT_EQ(workers.recording_file(), request.work_directory + "/search.rec");
    ASSERT_TRUE(workers.best().any);
    EXPECT_EQ(workers.best().eaten, 2);
    EXPECT_EQ(workers.best().food_total, 3);
    EXPECT_DOUBLE_EQ(workers.best().distance, 4.5);
}

TEST_F(SolverWorkers, WhenEverySearchGivesUpNoneIsFound) {
    setenv("GIVE_UP", "1", 1);
    solver_workers workers;
    ASSERT_TRUE(workers.start(request));
    EXPECT_EQ(run_to_end(workers), solver_state::none_found);
    EXPECT_EQ(workers.best().eaten, 2);
}

TEST_F(SolverWorkers, StoppingEndsEverySearch) {
    solver_workers workers;
    ASSERT_TRUE(workers.start(request));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(workers.poll(), solver_state::running);
    const auto before = std::chrono::steady_clock::now();
    workers.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

TEST_F(SolverWorkers, AProgramThatCannotRunIsAFailure) {
    request.solver_program = std::filesystem::absolute("missing").string();
    solver_workers workers;
    workers.start(request);
    EXPECT_EQ(run_to_end(workers), solver_state::failed);
}

}  // namespace
