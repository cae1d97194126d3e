// Playing internal levels: a finish raises the progress, preselects
// "Play next" and enters the best time; skipping and its limit; the
// after-run menus of two players and of Flag Tag.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "e2e_game.h"
#include "support/fatal_test.h"

namespace {

using torv_test::read_file;

void quit_through_menu(e2e::session& s) {
    s.press("esc").press("enter").press("enter", 0.6).press("enter");
}

// The player chooser of a start with players: the current Player A is
// preselected.
e2e::session started() {
    e2e::session s;
    s.past_intro().press("enter");
    return s;
}

// Holds the throttle through a run that ends by itself.
void run_with_throttle(e2e::session& s, const std::string& shot = "") {
    s.hold("up", 0.2);
    if (!shot.empty()) {
        s.shot(shot, 0.2);
    }
    s.release("up", 0.6).wait(2.2);
}

TEST(PlayLevel, FinishingLevelOneRaisesProgressAndPreselectsPlayNext) {
    e2e::make_game_dir();
    e2e::write_state({"alice"});
    e2e::session s = started();
    s.press("enter").shot("level_list_new.png").press("enter");  // Play, level 1
    run_with_throttle(s, "run.png");
    s.shot("after_run.pcx").shot("after_run.png", 0.05);
    s.press("up").shot("after_up.pcx").press("down").shot("after_down.pcx");
    s.press("esc").shot("level_list.png", 0.6).press("esc");
    quit_through_menu(s);
    const e2e::result r = e2e::run(s);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    const state st = e2e::read_state();
    const player_record* alice = e2e::player(st, "alice");
    ASSERT_TRUE(alice);
    EXPECT_EQ(alice->levels_completed, 1);
    EXPECT_EQ(alice->last_level, 1) << "the list preselects the next level";
    const top_ten& best = st.times[0].single;
    ASSERT_EQ(best.count, 1);
    EXPECT_STREQ(best.name1[0], "alice");
    EXPECT_GT(best.time[0], 0);
    EXPECT_LT(best.time[0], 200) << "the bike falls onto the exit in well under 2 s";
    EXPECT_EQ(st.times[0].multi.count, 0);
    // "Play next" (row 1) was selected: Up then Down brings the same frame.
    const auto opened = e2e::frame_pixels("after_run.pcx");
    ASSERT_EQ(opened.size(), 640u * 480u);
    EXPECT_EQ(e2e::frame_pixels("after_down.pcx"), opened);
    EXPECT_NE(e2e::frame_pixels("after_up.pcx"), opened);
    EXPECT_NE(read_file("stats.txt").find("Level 1, Test Level 1:\n    00:00:"), std::string::npos);
    for (const char* shot : {"level_list_new.png", "run.png", "after_run.png", "level_list.png"}) {
        EXPECT_TRUE(e2e::png_written(shot)) << shot;
    }
}

void five_skips(state& s) {
    player_record& p = s.players[0];
    p.levels_completed = 5;
    p.last_level = 5;
    for (int i = 0; i < 5; ++i) {
        p.skipped[i] = 1;
    }
}

TEST(PlayLevel, TheSixthSkipIsRefusedUntilASkippedLevelIsFinished) {
    e2e::make_game_dir();  // levels 4.. kill the bike
    e2e::write_state({"alice"}, five_skips);
    e2e::session s = started();
    s.press("enter").shot("list_with_skips.png").press("enter");  // level 6
    s.run_ends_by_itself();
    s.shot("after_death.png").press("down").press("enter").shot("skip_refused.png");
    s.press("space").press("esc");          // back in the after-run menu, then the list
    s.press_times("up", 5).press("enter");  // level 1, skipped
    run_with_throttle(s);
    s.press("esc").press_times("down", 5).press("enter");  // level 6 again
    s.run_ends_by_itself();
    s.press("down").press("enter").shot("skip_allowed.png").press("space");
    s.run_ends_by_itself();  // the skip goes on to level 7
    s.press("esc").shot("list_after_skip.png", 0.6).press("esc");
    quit_through_menu(s);
    const e2e::result r = e2e::run(s);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    const state st = e2e::read_state();
    const player_record* alice = e2e::player(st, "alice");
    ASSERT_TRUE(alice);
    EXPECT_EQ(alice->levels_completed, 6);
    EXPECT_EQ(alice->skipped[0], 0) << "finishing it cleared the flag";
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(alice->skipped[i], 1) << i;
    }
    EXPECT_EQ(alice->skipped[6], 0);
    EXPECT_EQ(alice->last_level, 6);
    EXPECT_EQ(st.times[0].single.count, 1);
    for (const char* shot : {"list_with_skips.png", "after_death.png", "skip_refused.png",
                             "skip_allowed.png", "list_after_skip.png"}) {
        EXPECT_TRUE(e2e::png_written(shot)) << shot;
    }
}

void two_players(state& s) {
    s.single_play = 0;
}

// Flag Tag on, and level 5 (a killer under the start) preselected.
void flag_tag(state& s) {
    s.single_play = 0;
    s.flag_tag = 1;
    s.players[0].levels_completed = 5;
    s.players[0].last_level = 4;
}

TEST(PlayLevel, TwoPlayersGoIntoTheMultiplayerTableAndRaiseNothing) {
    e2e::make_game_dir();
    e2e::write_state({"alice", "bob"}, two_players);
    e2e::session s = started();
    s.press("enter").press("enter");
    run_with_throttle(s, "run_two.png");
    s.shot("after_two.png");
    s.press("esc").press("esc");
    quit_through_menu(s);
    const e2e::result r = e2e::run(s);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    const state st = e2e::read_state();
    EXPECT_EQ(e2e::player(st, "alice")->levels_completed, 0);
    EXPECT_EQ(st.times[0].single.count, 0);
    ASSERT_EQ(st.times[0].multi.count, 1);
    EXPECT_STREQ(st.times[0].multi.name1[0], "alice");
    EXPECT_STREQ(st.times[0].multi.name2[0], "bob");
    EXPECT_TRUE(e2e::png_written("after_two.png"));
    EXPECT_TRUE(e2e::png_written("run_two.png"));
}

TEST(PlayLevel, FlagTagAfterRunMenuTellsWhoStartsWithTheFlag) {
    e2e::make_game_dir();
    e2e::write_state({"alice", "bob"}, flag_tag);
    e2e::session s = started();
    s.press("enter").press("enter");
    s.run_ends_by_itself();
    s.shot("after_flag_tag.pcx").shot("after_flag_tag.png", 0.05);
    s.press("enter").run_ends_by_itself();  // Play again: B starts this time
    s.shot("after_flag_tag_again.pcx");
    s.press("esc").press("esc");
    quit_through_menu(s);
    const e2e::result r = e2e::run(s);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    const state st = e2e::read_state();
    EXPECT_EQ(st.times[4].multi.count, 0) << "nobody finished";
    // The next starting holder alternates: the texts differ between runs.
    const auto first = e2e::frame_pixels("after_flag_tag.pcx");
    ASSERT_EQ(first.size(), 640u * 480u);
    EXPECT_NE(e2e::frame_pixels("after_flag_tag_again.pcx"), first);
}

}  // namespace
