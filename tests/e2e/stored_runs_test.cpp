// Levels from the middle and the end of the internal list, finished in the
// game itself: the shipped content, a player whose progress reaches the
// level, the menus driven by keys, and the level's stored solution fed as
// presses and releases of the player's keys, each in the frame in which the
// solution's own run saw it. The game must enter the solution's finish time
// as the level's best time. How the presses are timed: stored_solution.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_game.h"
#include "platform/headless/script.h"
#include "platform/keyboard.h"
#include "state/state.h"
#include "stored_solution.h"
#include "window_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::timed_line;

const std::string GAME = std::string(TORV_BINARY_DIR) + "/game/";

// The levels ridden: two from the middle, three from the end; long runs
// with many changes and turns. The game's clock is the scripted run's up to
// rounding: after the reset it subtracts two large readings where the
// scripted run reads from 0, so the last bit of a frame's time can differ.
// The stored solutions are kept only when they hold with the clock starting
// elsewhere (the level tests check it), so the game enters the same time.
const char* const RIDDEN[] = {"camel_humps", "sun_loop", "cave_loop", "mirage_loop", "last_oasis"};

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

// One player, with default keys (or another throttle key), who has passed
// every level before `level` (so that it is the newest one offered) and has
// it preselected in the list.
void write_progress(int level, int throttle_key = 0) {
    state s;
    if (throttle_key) {
        s.keys_a[KEY_THROTTLE] = throttle_key;
    }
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
    const int level = e2e::internal_level_number(source);
    ASSERT_GE(level, 1) << source << " is not in internal.txt";
    const e2e::stored_solution sol = e2e::read_stored_solution(source);
    ASSERT_GT(sol.finish, 0);
    ASSERT_FALSE(sol.script.two_players);
    // The key names stand for the keys a new player has.
    for (const e2e::key_name& k : e2e::SOLUTION_KEYS) {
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
    for (const e2e::key_name& k : e2e::SOLUTION_KEYS) {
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

// --- The same runs by other input: a pad, taps, a key outside ASCII ---

struct ride_input {
    const e2e::control_lines* lines = &e2e::KEYBOARD_LINES;
    bool by_pad = false;   // the menus by pad 1 (A for Enter, B for Esc) too
    int throttle_key = 0;  // player A's throttle key in state.dat (0: default)
};

struct ride_result {
    int best = -1;  // the level's best time afterwards, -1 without one
    int exit_code = -1;
    std::string output;
    std::vector<unsigned char> main_menu_before;  // the main menu before Play
    std::vector<unsigned char> main_menu_after;   // back from the run
};

// Rides a level's stored solution from the intro and goes back to the
// main menu, by keyboard or pad alone.
ride_result ride(const std::string& source, const ride_input& input) {
    const int level = e2e::internal_level_number(source);
    const e2e::stored_solution sol = e2e::read_stored_solution(source);
    ride_result out;
    if (level < 1 || sol.finish <= 0 || sol.script.two_players) {
        ADD_FAILURE() << source << " has no stored one-player solution";
        return out;
    }
    copy_game();
    write_progress(level, input.throttle_key);
    const std::string enter = input.by_pad ? "pad 1 press a" : "press enter";
    const std::string esc = input.by_pad ? "pad 1 press b" : "press esc";
    e2e::session s;
    if (input.by_pad) {
        s.event("pad 1 add", 0.1);
    }
    s.event(enter).wait(1.6);  // the intro, then the menu rises
    s.event(enter);            // the player chooser: rider
    s.shot("before.pcx");
    s.event(enter);  // Play: the level list
    // The level by Start: A, the throttle too, would ride off at once.
    const std::string start = input.by_pad ? "pad 1 press start" : "press enter";
    const double reset = e2e::choose_level(s, start);
    const double finish = reset + sol.finish / 100.0;
    for (const timed_line& e : e2e::control_events(sol.script, reset, *input.lines)) {
        EXPECT_LT(e.at, finish) << e.line;
        e2e::add_at(s, e);
    }
    for (int k = 0; k < 4; ++k) {
        s.event(input.lines->up[k], 0.0);
    }
    // The finish, the second the game waits after it, the after-run menu,
    // back to the level list and the main menu.
    s.wait(finish + 2.5 - s.now());
    s.event(esc).event(esc).shot("after.pcx", 1.0);

    const e2e::result r = e2e::run(s);
    out.exit_code = r.exit_code;
    out.output = r.output;
    const state st = e2e::read_state();
    const top_ten& best = st.times[level - 1].single;
    out.best = best.count > 0 ? best.time[0] : -1;
    out.main_menu_before = e2e::frame_pixels("before.pcx");
    out.main_menu_after = e2e::frame_pixels("after.pcx");
    return out;
}

TEST(OtherInput, APadAloneRidesFromTheIntroToTheFinishAndBackAsTheKeyboardDoes) {
    for (const char* source : {"first_ride", "about_turn"}) {
        SCOPED_TRACE(source);
        const int finish = e2e::read_stored_solution(source).finish;
        ride_result keyboard;
        ride_result pad;
        {
            window::in_directory dir(std::string("keyboard_") + source);
            keyboard = ride(source, {});
        }
        {
            window::in_directory dir(std::string("pad_") + source);
            ride_input by_pad;
            by_pad.lines = &e2e::PAD_1_LINES;
            by_pad.by_pad = true;
            pad = ride(source, by_pad);
        }
        ASSERT_EQ(keyboard.exit_code, 0) << keyboard.output;
        ASSERT_EQ(pad.exit_code, 0) << pad.output;
        EXPECT_EQ(keyboard.best, finish);
        EXPECT_EQ(pad.best, keyboard.best) << "the pad's run is the keyboard's run";
        ASSERT_FALSE(pad.main_menu_after.empty());
        EXPECT_EQ(pad.main_menu_after, pad.main_menu_before) << "back in the main menu";
        EXPECT_EQ(pad.main_menu_after, keyboard.main_menu_after);
    }
}

TEST(OtherInput, AOneMillisecondTapOfTheTurnKeyBetweenTwoFramesTurnsTheBike) {
    // The solution turns at once and then rides away: a lost turn does not
    // finish in its time.
    e2e::control_lines tap = e2e::KEYBOARD_LINES;
    tap.turn_held = 0.001;
    ride_input input;
    input.lines = &tap;
    const ride_result r = ride("about_turn", input);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.best, e2e::read_stored_solution("about_turn").finish);
}

TEST(OtherInput, AKeyOutsideAsciiRidesAsThrottle) {
    // ä on a German keyboard: the scan code of the ' key, 40, is Down's
    // code, so the key is the extended 256 + 40.
    constexpr int KEY_A_UMLAUT = KEY_EXTENDED_FIRST + 40;
    e2e::control_lines umlaut = e2e::KEYBOARD_LINES;
    umlaut.down[0] = "down code296";
    umlaut.up[0] = "up code296";
    static_assert(KEY_A_UMLAUT == 296, "the script names the key by its code");
    ride_input input;
    input.lines = &umlaut;
    input.throttle_key = KEY_A_UMLAUT;
    const ride_result r = ride("first_ride", input);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.best, e2e::read_stored_solution("first_ride").finish);
}

}  // namespace
