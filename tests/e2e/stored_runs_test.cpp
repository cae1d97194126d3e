// Levels from the middle and the end of the internal list, finished in the
// game itself: the shipped content, a player whose progress reaches the
// level, the menus driven by keys, and the level's stored solution fed as
// presses and releases of the player's keys, each in the frame in which the
// solution's own run saw it. The game must enter the solution's finish time
// as the level's best time (the timing is explained in stored_solution.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_game.h"
#include "platform/headless/script.h"
#include "state/state.h"
#include "stored_solution.h"
#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;

const std::string GAME = std::string(TORV_BINARY_DIR) + "/game/";
const std::string SOURCES = std::string(TORV_SOURCE_DIR) + "/assets/levels/";

// The levels ridden: two from the middle, three from the end; long runs
// with many changes and turns. The game's clock is the scripted run's up to
// rounding: after the reset it subtracts two large readings where the
// scripted run reads from 0, so the last bit of a frame's time can differ.
// The stored solutions are kept only when they hold with the clock starting
// elsewhere (the level tests check it), so the game enters the same time.
const char* const RIDDEN[] = {"camel_humps", "sun_loop", "cave_loop", "mirage_loop", "last_oasis"};

using e2e::key_name;
using e2e::timed_line;
const auto& KEYS = e2e::SOLUTION_KEYS;

// The internal level number (1-based) of a level source, or 0.
int level_number(const std::string& source) {
    std::ifstream in(SOURCES + "internal.txt");
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        ++n;
        if (line == source) {
            return n;
        }
    }
    return 0;
}

// The shipped game: the archive with the 55 levels and the fonts, the
// graphics sets and the external levels.
void copy_game() {
    fs::copy_file(GAME + "torv.res", "torv.res");
    for (const char* folder : {"lgr", "lev"}) {
        fs::create_directories(folder);
        for (const fs::directory_entry& e : fs::directory_iterator(GAME + folder)) {
            fs::copy_file(e.path(), fs::path(folder) / e.path().filename());
        }
    }
    fs::create_directories("rec");
}

// One player, with default keys, who has passed every level before `level`
// (so that it is the newest one offered) and has it preselected in the list.
void write_progress(int level) {
    state s;
    player_record& p = s.players[s.player_count++];
    std::snprintf(p.name, sizeof p.name, "%s", "rider");
    p.levels_completed = level - 1;
    p.last_level = level - 1;
    std::snprintf(s.player_a, sizeof s.player_a, "%s", "rider");
    std::snprintf(s.player_b, sizeof s.player_b, "%s", "rider");
    s.animated_menus = 0;
    s.save();
}

class StoredRuns : public ::testing::TestWithParam<const char*> {};

TEST_P(StoredRuns, FinishInTheGameInTheirRecordedTime) {
    const std::string source = GetParam();
    const int level = level_number(source);
    ASSERT_GE(level, 1) << source << " is not in internal.txt";
    const e2e::stored_solution sol = e2e::read_stored_solution(source);
    ASSERT_GT(sol.finish, 0);
    ASSERT_FALSE(sol.script.two_players);
    // The key names stand for the keys a new player has.
    for (const key_name& k : KEYS) {
        EXPECT_EQ(script_key_code(k.name), DEFAULT_KEYS_A[k.key]) << k.name;
    }

    copy_game();
    write_progress(level);
    e2e::session s;
    s.past_intro().press("enter");  // the player chooser: rider
    s.press("enter");               // Play: the level list
    s.shot("list.png");
    // The level, chosen in the middle of a frame: the run's clock is reset at
    // the frame boundary after it.
    const double reset = e2e::choose_level(s);

    std::vector<timed_line> events = e2e::key_events(sol.script, reset);
    const double finish = reset + sol.finish / 100.0;
    for (int i = 1; i <= 3; ++i) {
        events.push_back(
            {reset + sol.finish / 100.0 * i / 4.0, "shot run" + std::to_string(i) + ".png"});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const timed_line& a, const timed_line& b) { return a.at < b.at; });
    for (const timed_line& e : events) {
        ASSERT_LT(e.at, finish) << e.line;
        e2e::add_at(s, e);
    }
    // The finish, the second the game waits after it, the after-run menu.
    s.wait(finish + 2.5 - s.now()).shot("after_run.png");
    for (const key_name& k : KEYS) {
        s.release(k.name, 0.05);
    }

    const e2e::result r = e2e::run(s);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const state st = e2e::read_state();
    const top_ten& best = st.times[level - 1].single;
    ASSERT_EQ(best.count, 1) << "level " << level << " was not finished";
    EXPECT_EQ(best.time[0], sol.finish) << "level " << level;
    EXPECT_STREQ(best.name1[0], "rider");
    const player_record* rider = e2e::player(st, "rider");
    ASSERT_TRUE(rider);
    EXPECT_EQ(rider->levels_completed, level) << "finishing the newest level passes it";
    for (const char* shot : {"list.png", "run1.png", "run2.png", "run3.png", "after_run.png"}) {
        EXPECT_TRUE(e2e::png_written(shot)) << shot;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, StoredRuns, ::testing::ValuesIn(RIDDEN),
                         [](const ::testing::TestParamInfo<const char*>& param_info) {
                             return std::string(param_info.param);
                         });

}  // namespace
