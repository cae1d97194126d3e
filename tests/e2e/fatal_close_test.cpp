// A failure shown on the error screen, and the window closed (here: the
// script's end) instead of a key: the terminal gets the failure's own text,
// not the game's quit on top of it.

#include <gtest/gtest.h>

#include <filesystem>

#include "e2e_game.h"
#include "support/fatal_test.h"

namespace {

TEST(ErrorScreen, ClosingTheWindowPrintsTheFailureNotTheQuit) {
    e2e::make_game_dir();
    e2e::write_state({"alice"});
    // A graphics set cut short: loading level 1 ends in the fatal path.
    std::filesystem::resize_file("lgr/default.lgr", 200);
    e2e::session s;
    s.past_intro().press("enter");         // the player chooser
    s.press("enter").press("enter", 0.8);  // Play, level 1
    s.shot("error_screen.png", 1.0);
    const e2e::result r = e2e::run(s);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("Cannot read pictures.lst information!"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Press a key!"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("DOS-os kilepes!"), std::string::npos) << r.output;
    EXPECT_TRUE(e2e::png_written("error_screen.png"));
}

}  // namespace
