// Saving the last run as a replay and watching it again: from the after-run
// menu, from the Replay menu and its Randomizer, as a demo, and from the
// command line; the refusals of replays whose level is missing or changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "e2e_game.h"
#include "level/level.h"
#include "replay/recorder.h"
#include "support/fatal_test.h"
#include "ui/hidden_screen.h"

namespace {

namespace fs = std::filesystem;

// Needs the main menu on the screen, so callers first send the Esc presses that leave any
// after-run menu and lists. The keys are only added to the session's script; nothing is pressed
// until e2e::run.
void quit_through_menu(e2e::session& s) {
    s.press("esc").press("enter").press("enter", 0.6).press("enter");
}

// Returned by value so that each test appends its own keys. Where the command line names a level
// or replay, these same keys lead straight into it instead of the main menu.
e2e::session started() {
    e2e::session s;
    s.past_intro().press("enter");
    return s;
}

// Counts entries of any kind in the directory itself, without descending into subdirectories. A
// missing directory makes the iterator throw, which fails the test.
int files_in(const char* directory) {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(directory)) {
        ++n;
    }
    return n;
}

// Level 1 finished, then "Save play" (two rows below the preselected
// "Play next") with the typed name.
void finish_level_one_and_save(e2e::session& s, const std::string& typed) {
    // Play, then level 1, which a player with no progress finds preselected.
    s.press("enter").press("enter").run_ends_by_itself();
    // From "Play next" (row 1) past Replay (row 2) to "Save play" (row 3). The session is left in
    // the after-run menu, two Esc presses from the main menu.
    s.press_times("down", 2).press("enter").type(typed).press("enter");
}

TEST(Replays, SavedRunIsWatchedFromTheAfterRunMenuAndTheReplayMenu) {
    e2e::make_game_dir();
    e2e::write_state({"alice"});
    e2e::session s = started();
    // finish_level_one_and_save won't do here: it presses Enter right after the typing, with no
    // room for a picture of the name field.
    s.press("enter").press("enter").run_ends_by_itself();
    // Save play: '.' and '-' are refused, and so is a ninth character.
    s.press_times("down", 2).press("enter").type("my.run-12345").shot("file_name.png");
    s.press("enter");
    // Replay (one row up), watched for a while, then left.
    s.press("up").press("enter").shot("replay_after_run.png", 0.4).press("esc", 1.5);
    // The access name opens the hidden screen and saves nothing.
    s.press("down").press("enter").type(hidden_access_name()).press("enter");
    // Enter is expected to leave the hidden screen up, and Esc to close it. The two pictures are
    // not compared, only checked for having been written.
    s.shot("hidden.png").press("enter").shot("hidden_still.png").press("esc");
    s.press("esc").press("esc");  // the level list, the main menu
    s.press("down").press("enter").shot("replay_menu.png");
    // The Replay menu starts on the Randomizer, so one Down reaches the only saved file.
    s.press("down").press("enter").shot("replay_from_menu.png", 0.4).press("esc", 1.5);
    s.press("up").press("enter").shot("randomizer.png", 0.4).shot("randomizer_later.png", 2.0);
    // One Esc ends the Randomizer's replay, the other leaves the Replay menu.
    s.press("esc").press("esc");
    quit_through_menu(s);
    const e2e::result r = e2e::run(s);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("DOS-os kilepes!"), std::string::npos) << r.output;
    // Without '.' and '-' the typed "my.run-12345" is "myrun12345", and its first eight characters
    // give "myrun123".
    ASSERT_TRUE(fs::exists("rec/myrun123.rec"));
    EXPECT_EQ(files_in("rec"), 1) << "the hidden screen's name saved nothing";
    recording recorders;
    // Loads the file directly, without the game, to look at what was recorded: an internal level
    // is known by its file name, here that of level 1.
    replay_level_path(recorders, "rec/myrun123.rec");
    EXPECT_STREQ(recorders.a.level_name(), "QWQUU001.LEV");
    EXPECT_EQ(recorders.multiplayer, 0);
    EXPECT_GT(recorders.a.sample_count(), 10);
    for (const char* shot :
         {"file_name.png", "replay_after_run.png", "hidden.png", "replay_menu.png",
          "replay_from_menu.png", "randomizer.png", "randomizer_later.png"}) {
        EXPECT_TRUE(e2e::png_written(shot)) << shot;
    }
}

TEST(Replays, MissingOrChangedLevelsAreRefused) {
    e2e::make_game_dir();
    e2e::write_external_level("ext.lev", e2e::level_kind::finish, "Outside");
    e2e::write_external_level("gone.lev", e2e::level_kind::finish, "Soon Gone");
    e2e::write_state({"alice"});
    e2e::session s = started();
    // Play, "External File", ext.lev.
    s.press("enter").press("up").press("enter").shot("external_list.png").press("enter");
    s.run_ends_by_itself();
    s.shot("after_external.png").press_times("down", 2).press("enter").type("changed");
    // Esc returns to the external list with ext.lev still selected, so the next Down lands on
    // gone.lev.
    s.press("enter").press("esc");
    s.press("down").press("enter").run_ends_by_itself();  // gone.lev
    s.press_times("down", 2).press("enter").type("missing").press("enter");
    // One Esc more than after an internal level: the external list, the level list, then the main
    // menu.
    s.press("esc").press("esc").press("esc");
    quit_through_menu(s);
    e2e::result r = e2e::run(s);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    ASSERT_TRUE(fs::exists("rec/changed.rec"));
    ASSERT_TRUE(fs::exists("rec/missing.rec"));
    // The external level keeps its best time in its own file.
    {
        // read_path hands over a raw pointer, which the unique_ptr frees at the end of the block.
        std::unique_ptr<level> ext(level::read_path("lev/ext.lev"));
        ASSERT_EQ(ext->best_times_tables.single.count, 1);
        EXPECT_STREQ(ext->best_times_tables.single.name1[0], "alice");
    }
    // Slot 0 belongs to internal level 1, so a time from an external level must not turn up there.
    EXPECT_EQ(e2e::read_state().times[0].single.count, 0);
    // The level changes, the other one goes.
    e2e::write_external_level("ext.lev", e2e::level_kind::death, "Outside");
    // Now changed.rec finds a level of the right name with other contents, and missing.rec finds
    // none.
    fs::remove("lev/gone.lev");
    e2e::session again = started();
    again.press("down").press("enter");  // Replay: Randomizer, changed, missing
    again.press("down").press("enter").shot("refused_changed.pcx").shot("refused_changed.png");
    // Space closes the first refusal and the menu is still on "changed", so Down moves to
    // "missing".
    again.press("space").press("down").press("enter").shot("refused_missing.png").press("space");
    again.press("esc");
    quit_through_menu(again);
    r = e2e::run(again);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("DOS-os kilepes!"), std::string::npos) << r.output;
    for (const char* shot : {"external_list.png", "after_external.png", "refused_changed.png",
                             "refused_missing.png"}) {
        EXPECT_TRUE(e2e::png_written(shot)) << shot;
    }
}

TEST(Replays, DemosFromTheArchive) {
    e2e::make_game_dir();
    e2e::write_state({"alice"});
    e2e::session first = started();
    finish_level_one_and_save(first, "demo");
    first.press("esc").press("esc");
    quit_through_menu(first);
    ASSERT_EQ(e2e::run(first).exit_code, 0);
    ASSERT_TRUE(fs::exists("rec/demo.rec"));
    // The run becomes all three demos of a new archive; the levels are the
    // same, so their identifiers match.
    fs::rename("rec/demo.rec", "demo.rec");
    // One recording fills all three demo places, so whichever demo is riding shows the same run.
    e2e::make_game_dir({3, {"demo.rec", "demo.rec", "demo.rec"}});
    e2e::session s = started();
    s.press_times("down", 2).press("enter").shot("demo.png", 0.4).shot("demo_later.png", 2.5);
    // Esc is seen only while a demo rides, not in the wait after one or in
    // the next one's loading: held through a whole demo.
    s.hold("esc").release("esc", 2.0).shot("after_demo.png", 0.6);
    // Works only once the held Esc has ended the demos and brought back the main menu.
    quit_through_menu(s);
    const e2e::result r = e2e::run(s);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("DOS-os kilepes!"), std::string::npos) << r.output;
    EXPECT_TRUE(e2e::png_written("demo.png"));
    EXPECT_TRUE(e2e::png_written("demo_later.png"));
    EXPECT_TRUE(e2e::png_written("after_demo.png"));
}

TEST(CommandLine, ALevelFileIsPlayedRightAfterThePlayerIsChosen) {
    e2e::make_game_dir();
    e2e::write_external_level("cmd.lev", e2e::level_kind::finish, "From The Command Line");
    e2e::write_state({"alice"});
    e2e::session s = started();
    // No menu keys come before this: choosing the player already starts the run.
    s.run_ends_by_itself();
    s.shot("cmd_after_run.png").press_times("down", 2).press("enter").type("cmdrun").press("enter");
    // A single Esc is enough, as a level from the command line has no level list to go back to.
    s.press("esc").shot("cmd_main_menu.png", 0.6);
    quit_through_menu(s);
    e2e::result r = e2e::run(s, {"lev/cmd.lev"});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // The variable hides the type of the same name from here on. The initializer still compiles
    // because lookup before "::" ignores variables, but a second unique_ptr<level> in this scope
    // would not.
    std::unique_ptr<level> level(level::read_path("lev/cmd.lev"));
    EXPECT_EQ(level->best_times_tables.single.count, 1);
    ASSERT_TRUE(fs::exists("rec/cmdrun.rec"));
    EXPECT_TRUE(e2e::png_written("cmd_after_run.png"));
    EXPECT_TRUE(e2e::png_written("cmd_main_menu.png"));

    // The replay the same way; Esc leaves it for the main menu.
    e2e::session watch = started();
    watch.shot("cmd_replay.png", 0.6).press("esc", 0.4).shot("cmd_replay_menu.png", 0.6);
    quit_through_menu(watch);
    r = e2e::run(watch, {"rec/cmdrun.rec"});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(e2e::png_written("cmd_replay.png"));
    EXPECT_TRUE(e2e::png_written("cmd_replay_menu.png"));
}

TEST(CommandLine, TheGameDirectoryMayBeNamedInFull) {
    e2e::make_game_dir();
    e2e::write_external_level("cmd.lev", e2e::level_kind::finish, "Here");
    e2e::write_state({"alice"});
    e2e::session s = started();
    s.run_ends_by_itself().press("esc");
    quit_through_menu(s);
    // The detour through ".." means the path has to be resolved; comparing its text with the game
    // directory is not enough.
    const std::string full = fs::current_path().string() + "/lev/../lev/cmd.lev";
    const e2e::result r = e2e::run(s, {full});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::unique_ptr<level> level(level::read_path("lev/cmd.lev"));
    EXPECT_EQ(level->best_times_tables.single.count, 1);
}

TEST(CommandLine, ALevelFromOutsideTheGameDirectoryIsCopiedIntoLevAndPlayed) {
    e2e::make_game_dir();
    e2e::write_external_level("ride.lev", e2e::level_kind::finish, "Brought Along");
    fs::create_directories("downloads");
    // write_external_level puts its files in lev/, so this one is moved out. From here until the
    // game copies it back, lev/ has no ride.lev.
    fs::rename("lev/ride.lev", "downloads/ride.lev");
    e2e::write_state({"alice"});
    e2e::session s = started();
    s.run_ends_by_itself().press("esc");
    quit_through_menu(s);
    const e2e::result r = e2e::run(s, {"downloads/ride.lev"});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::unique_ptr<level> played(level::read_path("lev/ride.lev"));
    ASSERT_TRUE(played);
    EXPECT_EQ(played->best_times_tables.single.count, 1) << "the copy in lev/ is the one played";
    std::unique_ptr<level> original(level::read_path("downloads/ride.lev"));
    EXPECT_EQ(original->best_times_tables.single.count, 0) << "the file given is left alone";
}

TEST(CommandLine, FilesThatCannotBePlacedInTheGameDirectoryAreRefused) {
    e2e::make_game_dir();
    e2e::write_external_level("cmd.lev", e2e::level_kind::finish, "Here");
    // The bytes before any attempt, compared again after each case to show that no refusal touched
    // the level.
    const std::string here = torv_test::read_file("lev/cmd.lev");
    fs::create_directories("downloads");
    e2e::write_external_level("other.lev", e2e::level_kind::death, "Another");
    // Created as other.lev so as not to overwrite lev/cmd.lev, then given the same name in another
    // directory: equal names, different contents.
    fs::rename("lev/other.lev", "downloads/cmd.lev");
    fs::copy_file("downloads/cmd.lev", "downloads/a long name.lev");
    // Each argument with a part of the message it must bring. lev/cmd.txt does not exist either,
    // yet the complaint is about its kind, so that check comes before the one for existence.
    const struct {
        const char* argument;
        const char* says;
    } cases[] = {
        {"lev/none.lev", "no such file"},
        {"rec/cmd.lev", "no such file"},
        {"lev/cmd.txt", "neither a level"},
        {"downloads/cmd.lev", "a different file named cmd.lev is already in"},
        {"downloads/a long name.lev", "8.3 names"},
    };
    for (const auto& c : cases) {
        // An empty script: the refusal has to come before any key is needed.
        e2e::session s;
        const e2e::result r = e2e::run(s, {c.argument});
        EXPECT_EQ(r.exit_code, 2) << c.argument;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.argument << ": " << r.output;
        // This test writes no state itself, so a state.dat here would mean the game had got far
        // enough to save one.
        EXPECT_FALSE(fs::exists("state.dat"));
        EXPECT_EQ(torv_test::read_file("lev/cmd.lev"), here) << c.argument;
    }
}

}  // namespace
