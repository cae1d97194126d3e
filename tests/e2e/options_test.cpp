// Options toggled and kept after a restart, the sound warning, keys
// reassigned, the help screen and the editor's entry.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e_game.h"
#include "support/fatal_test.h"

namespace {

void quit_through_menu(e2e::session& s) {
    s.press("esc").press("enter").press("enter", 0.6).press("enter");
}

e2e::session started() {
    e2e::session s;
    s.past_intro().press("enter");
    return s;
}

// From the main menu's first row to "Options".
void open_options(e2e::session& s) {
    s.press_times("down", 3).press("enter");
}

TEST(OptionsMenu, ChangesAreKeptAfterARestart) {
    e2e::make_game_dir();
    e2e::write_state({"alice"});
    e2e::session s = started();
    open_options(s);
    s.shot("options_new.png");
    s.press_times("down", 5).press("enter");  // Animated Menus: (off in the test state)
    s.press("down").press("enter");           // Video Detail:
    s.press_times("down", 2).press("enter");  // Swap Bikes:
    s.press_times("up", 8).press("enter");    // Play mode: Multiplayer adds Flag Tag:
    s.press("down").press("enter").shot("options_changed.png");
    s.press("esc");
    quit_through_menu(s);
    e2e::result r = e2e::run(s);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    state st = e2e::read_state();
    EXPECT_EQ(st.animated_menus, 1);
    EXPECT_EQ(st.video_detail_high, 0);
    EXPECT_EQ(st.bikes_kept, 0);
    EXPECT_EQ(st.single_play, 0);
    EXPECT_EQ(st.flag_tag, 1);
    EXPECT_EQ(st.sound_on, 1);

    // A second start shows them (and changes nothing).
    e2e::session again = started();
    open_options(again);
    again.shot("options_after_restart.png").press("esc");
    quit_through_menu(again);
    r = e2e::run(again);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    st = e2e::read_state();
    EXPECT_EQ(st.animated_menus, 1);
    EXPECT_EQ(st.video_detail_high, 0);
    EXPECT_EQ(st.bikes_kept, 0);
    EXPECT_EQ(st.flag_tag, 1);
    for (const char* shot :
         {"options_new.png", "options_changed.png", "options_after_restart.png"}) {
        EXPECT_TRUE(e2e::png_written(shot)) << shot;
    }
}

// Toggles "Sound Optimization:", leaves the options and takes a shot of what
// follows: the warning when the sound was used, else the main menu.
void toggle_sound_optimization(e2e::session& s, const char* shot) {
    open_options(s);
    s.press_times("down", 4).press("enter").press("esc").shot(shot, 0.6);
    s.press("enter");
}

TEST(OptionsMenu, SoundOptimizationWarnsOnlyAfterTheSoundWasUsed) {
    e2e::make_game_dir();
    e2e::write_state({"alice"});
    e2e::session quiet = started();
    toggle_sound_optimization(quiet, "no_warning.pcx");
    // Enter on the main menu opened Play: leave it.
    quiet.press("esc");
    quit_through_menu(quiet);
    ASSERT_EQ(e2e::run(quiet).exit_code, 0);
    EXPECT_EQ(e2e::read_state().sound_compatibility, 1);

    e2e::session used = started();
    used.press("enter").press("enter").run_ends_by_itself();  // a run with the sound on
    used.press("esc").press("esc");
    toggle_sound_optimization(used, "warning.pcx");
    used.shot("warning_left.pcx", 0.6);
    quit_through_menu(used);
    const e2e::result r = e2e::run(used);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(e2e::read_state().sound_compatibility, 0);
    const auto main_menu = e2e::frame_pixels("no_warning.pcx");
    ASSERT_EQ(main_menu.size(), 640u * 480u);
    EXPECT_NE(e2e::frame_pixels("warning.pcx"), main_menu);
    EXPECT_EQ(e2e::frame_pixels("warning_left.pcx"), main_menu) << "Enter left the warning";
}

TEST(OptionsMenu, SaveAndPlayInTheEditorCountsAsUsingTheSound) {
    e2e::make_game_dir();
    e2e::write_state({"alice"});
    e2e::session s = started();
    // The main menu as it is after the options: the cursor on Options.
    s.press_times("down", 3).shot("main_menu.pcx", 0.3);
    s.press_times("down", 3).press("enter", 0.5).wait(1.0);  // the editor, a new level
    s.press("p").type("sndplay").press("enter").wait(1.5);   // Save and Play: a run
    s.press("esc").wait(1.5);
    s.press("x", 0.5).wait(1.0);  // the main menu, the cursor on Editor
    s.press_times("up", 3).press("enter");
    s.press_times("down", 4).press("enter").press("esc").shot("warning.pcx", 0.6);
    s.press("enter").shot("warning_left.pcx", 0.6);
    quit_through_menu(s);
    const e2e::result r = e2e::run(s);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists("lev/sndplay.lev")) << "Save and Play saved the level";
    const auto main_menu = e2e::frame_pixels("main_menu.pcx");
    ASSERT_EQ(main_menu.size(), 640u * 480u);
    EXPECT_TRUE(e2e::frame_pixels("warning.pcx") != main_menu) << "no warning";
    EXPECT_TRUE(e2e::frame_pixels("warning_left.pcx") == main_menu) << "Enter left the warning";
}

TEST(Controls, AKeyGivenToPlayerBIsTakenFromPlayerA) {
    e2e::make_game_dir();
    e2e::write_state({"alice"});
    e2e::session s = started();
    open_options(s);
    s.press_times("down", 9).press("enter").shot("controls.png");          // Customize Controls ...
    s.press_times("down", 2).press("enter").shot("player_b.png");          // Customize Player B
    s.press("enter").shot("waiting_for_key.png").press("up");              // Throttle
    s.press("down").press("enter").press("enter", 0.3).press("esc", 0.3);  // Brake: Esc keeps it
    s.shot("player_b_after.png").press("esc");
    s.press("up").press("enter").shot("player_a.png").press("esc");  // Customize Player A
    s.press_times("down", 5).press("enter").press("f5");             // Make a Screenshot: F5
    s.shot("controls_after.png").press("esc").press("esc");
    quit_through_menu(s);
    const e2e::result r = e2e::run(s);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const state st = e2e::read_state();
    EXPECT_EQ(st.keys_b[KEY_THROTTLE], 22);
    EXPECT_EQ(st.keys_a[KEY_THROTTLE], 0) << "shown as ???";
    EXPECT_EQ(st.keys_b[KEY_BRAKE], 79) << "Enter and Esc are never taken";
    EXPECT_EQ(st.key_screenshot, 63);
    for (const char* shot : {"controls.png", "player_b.png", "waiting_for_key.png",
                             "player_b_after.png", "player_a.png", "controls_after.png"}) {
        EXPECT_TRUE(e2e::png_written(shot)) << shot;
    }

    // Reset all controls to default.
    e2e::session reset = started();
    open_options(reset);
    reset.press_times("down", 9).press("enter").press("enter").press("esc").press("esc");
    quit_through_menu(reset);
    ASSERT_EQ(e2e::run(reset).exit_code, 0);
    const state back = e2e::read_state();
    EXPECT_EQ(back.keys_a[KEY_THROTTLE], 22);
    EXPECT_EQ(back.keys_b[KEY_THROTTLE], 71);
    EXPECT_EQ(back.key_screenshot, 105);
}

TEST(MainMenu, HelpTakesOnlyEscOrEnterAndTheEditorEntryLeavesWithEsc) {
    e2e::make_game_dir();
    e2e::write_state({"alice"});
    e2e::session s = started();
    s.press_times("down", 4).press("enter").shot("help.pcx").press("a").press("space");
    s.shot("help_still.pcx").press("enter").shot("after_help.png", 0.6);
    s.press_times("down", 2).press("enter").shot("editor.png").press("esc");
    s.press("down", 0.6).press("enter").shot("best_times_menu.png").press("esc");
    s.shot("main_menu.png", 0.6);
    quit_through_menu(s);
    const e2e::result r = e2e::run(s);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const auto help = e2e::frame_pixels("help.pcx");
    ASSERT_EQ(help.size(), 640u * 480u);
    EXPECT_EQ(e2e::frame_pixels("help_still.pcx"), help) << "letters and Space leave it open";
    for (const char* shot :
         {"after_help.png", "editor.png", "best_times_menu.png", "main_menu.png"}) {
        EXPECT_TRUE(e2e::png_written(shot)) << shot;
    }
}

}  // namespace
