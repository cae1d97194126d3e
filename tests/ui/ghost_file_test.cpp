// The ghost's files: the 8.3 name of a level and player, the first place
// that keeps a run, and loading that passes over a changed level and a
// damaged file.

#include "ui/ghost.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "level/top_ten.h"
#include "play/play_context.h"
#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;

// Saves a short made-up run as a ghost and checks its file name, when it may be loaded and how the
// choice to show it is kept. The paths are relative to the working directory, so SetUp empties and
// enters ghost_files for each test and TearDown steps back out; without that step the next test
// would nest its directory inside this one. record goes through begin, store and finish to produce
// the run that save_ghost writes and load_ghost reads back.
class GhostFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::remove_all("ghost_files");
        fs::create_directory("ghost_files");
        ASSERT_EQ(::chdir("ghost_files"), 0);
    }
    void TearDown() override { ASSERT_EQ(::chdir(".."), 0); }

    // A recorded run of a second on a bike that moves right.
    void record(recorder& r) {
        r.begin("QWQUU001.LEV");
        bike m;
        rider_state v;
        flag_tag_state flag;
        for (int i = 0; i <= 100; ++i) {
            m.chassis.pos = vec2(0.01 * i, 0.0);
            // 101 samples are offered, with times from 0 to 0.4 while the bike goes from x 0 to 1.
            // At about 229 hundredths of a second per unit, that is roughly 0.92 seconds.
            r.store(0.004 * i, m, v, flag);
        }
        r.finish();
    }
};

TEST_F(GhostFiles, NamesAreShortStableAndOnePerLevelAndPlayer) {
    const std::string a = ghost_file_name("QWQUU001.LEV", "alice");
    EXPECT_EQ(a.rfind("ghosts\\", 0), 0u);
    const std::string file = a.substr(7);
    ASSERT_EQ(file.size(), 12u) << a;
    EXPECT_EQ(file.substr(8), ".rec");
    // Position 8 is the dot, so the eight characters before it are all lower-case hex digits.
    EXPECT_EQ(file.find_first_not_of("0123456789abcdef"), 8u);
    EXPECT_EQ(ghost_file_name("qwquu001.lev", "alice"), a) << "level names ignore case";
    EXPECT_EQ(ghost_file_name("QWQUU001.LEV", "alice"), a);
    EXPECT_NE(ghost_file_name("QWQUU001.LEV", "bob"), a);
    EXPECT_NE(ghost_file_name("QWQUU002.LEV", "alice"), a);
}

TEST_F(GhostFiles, OnlyABetterTimeThanTheFirstTakesFirstPlace) {
    top_ten empty{};
    EXPECT_TRUE(takes_first_place(empty, 500));
    EXPECT_FALSE(takes_first_place(empty, -1)) << "no finish";
    top_ten one{};
    one.count = 1;
    one.time[0] = 500;
    EXPECT_TRUE(takes_first_place(one, 499));
    EXPECT_FALSE(takes_first_place(one, 500)) << "an equal time goes behind";
    EXPECT_FALSE(takes_first_place(one, 501));
}

TEST_F(GhostFiles, AGhostOfAChangedLevelOrADamagedFileIsNotLoaded) {
    play_context play;
    record(play.recorders.a);
    ASSERT_TRUE(save_ghost(play.recorders.a, "QWQUU001.LEV", "alice", 1234));
    // The name carries a backslash after ghosts; those seven characters are cut off and replaced
    // by the path as it is on disk.
    const std::string path = "ghosts/" + ghost_file_name("QWQUU001.LEV", "alice").substr(7);
    ASSERT_TRUE(fs::exists(path));
    for (const auto& entry : fs::directory_iterator("ghosts")) {
        EXPECT_EQ(entry.path().filename().string().rfind(".torv", 0), std::string::npos)
            << "a temporary file was left";
    }
    ghost_run& ghost = play.ghost;
    load_ghost(ghost, "QWQUU001.LEV", "alice", 1234);
    EXPECT_TRUE(ghost.loaded);
    EXPECT_EQ(ghost.recording.sample_count(), play.recorders.a.sample_count());
    EXPECT_FALSE(ghost.shown) << "off until the ghost key";
    // The same ghost object was loaded just before, so a refused load also has to take loaded back
    // to false.
    load_ghost(ghost, "QWQUU001.LEV", "alice", 1235);
    EXPECT_FALSE(ghost.loaded) << "the level was saved again since";
    load_ghost(ghost, "QWQUU001.LEV", "bob", 1234);
    EXPECT_FALSE(ghost.loaded) << "bob has no ghost";
    const std::string whole = torv_test::read_file(path);
    for (std::size_t cut : {std::size_t{0}, std::size_t{10}, whole.size() / 2, whole.size() - 1}) {
        torv_test::write_file(path, whole.substr(0, cut));
        load_ghost(ghost, "QWQUU001.LEV", "alice", 1234);
        EXPECT_FALSE(ghost.loaded) << "a file cut at " << cut;
    }
    // Writing the whole file back shows that the cuts alone caused the refusals.
    torv_test::write_file(path, whole);
    load_ghost(ghost, "QWQUU001.LEV", "alice", 1234);
    EXPECT_TRUE(ghost.loaded);
}

TEST_F(GhostFiles, TheChoiceIsKeptInItsOwnFile) {
    ghost_run ghost;
    load_ghost(ghost, "QWQUU001.LEV", "alice", 1);
    EXPECT_FALSE(ghost.shown);
    keep_ghost_choice(ghost);
    EXPECT_FALSE(fs::exists("extras.cfg")) << "written only when changed";
    ghost.shown = true;
    ghost.choice_changed = true;
    keep_ghost_choice(ghost);
    EXPECT_EQ(torv_test::read_file("extras.cfg"), "ghost 1\n");
    ghost_run later;
    // No ghost was saved in this test, so the choice is read even when there is no run to load.
    load_ghost(later, "QWQUU001.LEV", "alice", 1);
    EXPECT_TRUE(later.shown);
    EXPECT_FALSE(fs::exists("state.dat"));
}

}  // namespace
