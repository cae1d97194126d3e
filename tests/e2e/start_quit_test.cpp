// A first start without state.dat, the player list of a later start, and
// the quit through the exit screen.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "e2e_game.h"
#include "support/fatal_test.h"

namespace {

using torv_test::read_file;

// Esc in the main menu, "Yes", and the exit screen's key: the error path's
// "DOS-os kilepes!" screen, left with a key.
void quit_through_menu(e2e::session& s, const std::string& shot_prefix = "") {
    s.press("esc");
    // An empty prefix, the default, takes no pictures and sends just the four keys.
    if (!shot_prefix.empty()) {
        s.shot(shot_prefix + "quit_question.png");
    }
    s.press("enter");
    if (!shot_prefix.empty()) {
        s.shot(shot_prefix + "exit_screen.png");
    }
    // The gap of 0.6 s outlasts the 0.27 s in which the exit screen doesn't act on a key yet, so
    // this Enter is taken at once.
    s.press("enter", 0.6);
    if (!shot_prefix.empty()) {
        s.shot(shot_prefix + "error_screen.png");
    }
    s.press("enter");
}

TEST(FirstStart, AsksForANameThatBecomesBothPlayers) {
    e2e::make_game_dir();
    e2e::session s;
    s.shot("intro.png", 0.3).past_intro();
    s.shot("name_entry.png").type("alice").shot("name_typed.png", 0.2).press("enter");
    s.shot("main_menu.png", 0.6);
    quit_through_menu(s, "");
    // The steps above are only queued in the session; this call plays them. state.dat, stats.txt
    // and the pictures can be read only after it.
    const e2e::result r = e2e::run(s);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    // The normal quit ends on the error path's screen, so its text in the output shows that the
    // script got through the menus, while the exit code is still 0.
    EXPECT_NE(r.output.find("DOS-os kilepes!"), std::string::npos) << r.output;
    const state st = e2e::read_state();
    ASSERT_EQ(st.player_count, 1);
    EXPECT_STREQ(st.players[0].name, "alice");
    EXPECT_STREQ(st.player_a, "alice");
    EXPECT_STREQ(st.player_b, "alice");
    EXPECT_EQ(st.players[0].levels_completed, 0);
    const std::string stats = read_file("stats.txt");
    EXPECT_NE(stats.find("Single player times:"), std::string::npos);
    EXPECT_NE(stats.find("09:00:00:00 alice"), std::string::npos) << stats;
    for (const char* shot : {"intro.png", "name_entry.png", "name_typed.png", "main_menu.png"}) {
        EXPECT_TRUE(e2e::png_written(shot)) << shot;
    }
}

// The error screen that ends the program stays as it is: two shots of it are
// the same picture, and the exit screen before it is another.
void expect_exit_then_error_screen(const char* exit_shot, const char* error_shot,
                                   const char* error_again) {
    const auto exit_screen = e2e::frame_pixels(exit_shot);
    const auto error_screen = e2e::frame_pixels(error_shot);
    // One entry per pixel, 307200 in all. The size check comes first because two pictures that
    // failed to load would otherwise compare equal.
    ASSERT_EQ(exit_screen.size(), 640u * 480u);
    ASSERT_EQ(error_screen.size(), 640u * 480u);
    EXPECT_EQ(e2e::frame_pixels(error_again), error_screen);
    // If the key meant for the exit screen were lost, both shots would show that same screen, and
    // this comparison would fail.
    EXPECT_NE(exit_screen, error_screen);
}

// Times are in hundredths of a second: 400 is 4.00 s. Alice's 900 is also in my_best_times, which
// gives the merge a duplicate to drop.
void best_times_of_a_friend(state& s) {
    top_ten& t = s.times[0].single;
    t.count = 2;
    t.time[0] = 400;
    std::snprintf(t.name1[0], TOP_TEN_NAME_SIZE, "dora");
    t.time[1] = 900;
    std::snprintf(t.name1[1], TOP_TEN_NAME_SIZE, "alice");
}

void my_best_times(state& s) {
    top_ten& t = s.times[0].single;
    t.count = 1;
    t.time[0] = 900;
    std::snprintf(t.name1[0], TOP_TEN_NAME_SIZE, "alice");
}

TEST(StartUp, MergeDatJoinsTheBestTimesAndStays) {
    e2e::make_game_dir();
    e2e::write_state({"dora"}, best_times_of_a_friend);
    // write_state writes state.dat, so the friend's file has to be moved away before the player's
    // own is written in its place.
    std::rename("state.dat", "merge.dat");
    e2e::write_state({"alice"}, my_best_times);
    e2e::session s;
    s.past_intro().press("enter").wait(0.6);
    quit_through_menu(s);
    const e2e::result r = e2e::run(s);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const state st = e2e::read_state();
    const top_ten& t = st.times[0].single;
    // Dora's 400 and alice's 900 join alice's own 900: three entries go in and two remain, the
    // faster first.
    ASSERT_EQ(t.count, 2) << "alice's time is there once";
    EXPECT_EQ(t.time[0], 400);
    EXPECT_STREQ(t.name1[0], "dora");
    EXPECT_EQ(t.time[1], 900);
    EXPECT_STREQ(t.name1[1], "alice");
    EXPECT_EQ(st.player_count, 1) << "only best times are merged";
    EXPECT_FALSE(read_file("merge.dat").empty());
    EXPECT_NE(read_file("stats.txt").find("    00:04:00    dora"), std::string::npos);
}

TEST(Quit, AKeyPressedTooEarlyIsTakenAfterTheDelay) {
    e2e::make_game_dir();
    e2e::session s;
    s.past_intro().type("bob").press("enter").wait(0.6);
    s.press("esc").shot("quit_question.png").press("enter");
    // Enter at once: the exit screen takes it only after its 50 clock units
    // (0.27 s), and then ends.
    s.press("enter", 0.05).shot("exit_screen.pcx", 0.1);
    // Counted from "Yes", Enter comes at about 0.05 s and the exit screen's shot at 0.15 s, both
    // before the 0.27 s are over. The error screen's shots follow at about 0.65 s and 0.95 s, when
    // the early Enter has taken effect.
    s.shot("error_screen.pcx", 0.5).shot("error_again.pcx", 0.3).press("enter", 0.2);
    const e2e::result r = e2e::run(s);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("DOS-os kilepes!"), std::string::npos) << r.output;
    expect_exit_then_error_screen("exit_screen.pcx", "error_screen.pcx", "error_again.pcx");
    EXPECT_TRUE(e2e::png_written("quit_question.png"));
}

TEST(Quit, ALetterOnTheExitScreenIsSwallowed) {
    e2e::make_game_dir();
    e2e::session s;
    s.past_intro().type("bob").press("enter").wait(0.6);
    s.press("esc").press("enter");
    // The letter comes 0.6 s in, after the delay, so it is ignored for being a letter and not for
    // being early. The shot 0.3 s later must still show the exit screen.
    s.press("a", 0.6).shot("exit_screen.pcx", 0.3);
    // Space does end the exit screen, so Enter isn't the only key it takes.
    s.press("space", 0.2).shot("error_screen.pcx", 0.3).shot("error_again.pcx", 0.3);
    s.press("enter", 0.2);
    const e2e::result r = e2e::run(s);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("DOS-os kilepes!"), std::string::npos) << r.output;
    expect_exit_then_error_screen("exit_screen.pcx", "error_screen.pcx", "error_again.pcx");
}

TEST(Quit, NoInTheQuitQuestionGoesBackToTheMainMenu) {
    e2e::make_game_dir();
    e2e::session s;
    s.past_intro().type("cili").press("enter").wait(0.6);
    // The question opens on "Yes", as quit_through_menu relies on, so one Down reaches "No".
    s.press("esc").press("down").press("enter").shot("back_in_menu.png", 0.6);
    // Esc in the quit question does nothing; then "Yes".
    s.press("esc").press("esc").press("up").press("enter").press("enter", 0.6).press("enter");
    const e2e::result r = e2e::run(s);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("DOS-os kilepes!"), std::string::npos) << r.output;
    EXPECT_TRUE(e2e::png_written("back_in_menu.png"));
}

}  // namespace
