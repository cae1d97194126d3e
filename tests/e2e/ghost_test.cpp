// The ghost in whole sessions: a first place keeps the run in ghosts\, the
// ghost key shows it in the next runs (off by default, the choice kept in
// extras.cfg beside state.dat, which keeps its layout).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_game.h"
#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;

void still_objects(state& s) {
    s.animated_objects = 0;
}

// One run of level 1 from the after-run menu's highlighted row: the key
// given (the ghost key or one the game ignores) and a turn at once, so that
// the bike leaves the ghost's path, and a shot on the way down.
void run_with(e2e::session& s, const std::string& key, const std::string& shot) {
    s.press("enter");
    s.press(key, 0.05).press("space", 0.05).shot(shot, 0.25).wait(2.6);
}

std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> names;
    if (fs::is_directory(dir)) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

TEST(Ghost, AFirstPlaceIsKeptAndTheGhostKeyShowsItInTheNextRuns) {
    e2e::game_setup setup;
    setup.first_levels = {e2e::level_kind::finish};
    e2e::make_game_dir(setup);
    e2e::write_state({"alice"}, still_objects);
    const auto state_size = fs::file_size("state.dat");
    e2e::session s;
    s.past_intro().press("enter").press("enter");  // the player, Play
    s.press("enter").run_ends_by_itself();         // level 1: a first finish
    s.press("up");                                 // "Play again" over "Play next"
    run_with(s, "g", "ghost_on.pcx");              // shown
    run_with(s, "g", "ghost_off.pcx");             // hidden again
    run_with(s, "x", "still_off.pcx");             // stays hidden
    run_with(s, "g", "on_again.pcx");              // and shown
    s.press("esc").press("esc", 0.6);              // the list, the main menu
    s.press("esc").press("enter").press("enter", 0.6).press("enter");
    const e2e::result r = e2e::run(s);
    EXPECT_EQ(r.exit_code, 0) << r.output;

    const std::vector<std::string> ghosts = files_in("ghosts");
    ASSERT_EQ(ghosts.size(), 1u) << "one ghost for level 1 and alice";
    const std::string& name = ghosts[0];
    EXPECT_EQ(name.size(), 12u) << name;
    EXPECT_EQ(name.substr(8), ".rec");
    EXPECT_GT(fs::file_size("ghosts/" + name), 100u);
    EXPECT_EQ(torv_test::read_file("extras.cfg"), "ghost 1\n");
    EXPECT_EQ(fs::file_size("state.dat"), state_size);

    const auto on = e2e::frame_pixels("ghost_on.pcx");
    const auto off = e2e::frame_pixels("ghost_off.pcx");
    ASSERT_EQ(on.size(), 640u * 480u);
    ASSERT_EQ(off.size(), on.size());
    EXPECT_EQ(e2e::frame_pixels("still_off.pcx"), off) << "the same run without the ghost";
    EXPECT_EQ(e2e::frame_pixels("on_again.pcx"), on) << "the same run with the ghost";
    int differing = 0;
    for (std::size_t i = 0; i < on.size(); ++i) {
        differing += on[i] != off[i] ? 1 : 0;
    }
    EXPECT_GT(differing, 300) << "the ghost is seen";
    EXPECT_LT(differing, 20000) << "only the ghost differs";

    // The level changes under the ghost (its level_id no longer matches the
    // one kept in the ghost's file): the next session, with the ghost
    // chosen, shows none.
    const std::string ghost_path = "ghosts/" + name;
    std::string bytes = torv_test::read_file(ghost_path);
    ASSERT_GT(bytes.size(), 20u);
    bytes[16] = static_cast<char>(bytes[16] ^ 1);  // the level_id's low byte
    torv_test::write_file(ghost_path, bytes);
    e2e::session again;
    again.past_intro().press("enter").press("enter");  // the player, Play
    // The list preselects level 1, the level last played.
    run_with(again, "x", "level_changed.pcx");
    again.press("esc").press("esc", 0.6);
    again.press("esc").press("enter").press("enter", 0.6).press("enter");
    const e2e::result r2 = e2e::run(again);
    EXPECT_EQ(r2.exit_code, 0) << r2.output;
    EXPECT_EQ(torv_test::read_file("extras.cfg"), "ghost 1\n") << "still chosen";
    EXPECT_EQ(e2e::frame_pixels("level_changed.pcx"), off) << "no ghost of another level";
}

}  // namespace
