// rectool render: a replay played through the play view without a screen,
// its frames written as PNG.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "level/level.h"
#include "level/level_fixtures.h"
#include "lgr_fixture.h"
#include "play/level_loading.h"
#include "play/play_context.h"
#include "play/scripted_run.h"
#include "replay/recorder.h"
#include "sim/bike.h"
#include "support/fatal_test.h"
#include "support/png_reader.h"

namespace {

namespace fs = std::filesystem;
using torv_test::read_file;

// Runs the built rectool program as a separate process and judges it by its exit status, its
// captured output and the PNG files it writes. The tests that need a replay first call
// make_replay, which builds a level, rides it by script and saves the recording. Everything is
// found by relative path, so the tests and the tool must share one working directory.
const std::string RECTOOL = std::string(TORV_BINARY_DIR) + "/tools/rectool";

// A finished run on a flat level, saved as rec\run.rec beside lev\run.lev.
void make_replay() {
    // The graphics have to be in place under the name "default" before the level is loaded for
    // play.
    lgr_fixture::install(
        "default", lgr_fixture::assemble(lgr_fixture::BASE_LIST, lgr_fixture::base_pictures()));
    // The variable is already in scope in its own initializer, so the type needs the leading ::.
    auto level = std::make_unique<::level>();
    // The level holds raw pointers, so the polygon and the two objects it starts with are freed
    // before their slots are refilled.
    delete level->polygons[0];
    level->polygons[0] = level_test::make_polygon({{-40, -12}, {40, -12}, {40, 2}, {-40, 2}});
    delete level->objects[0];
    delete level->objects[1];
    // The food at x = -5 lies between the start at 0 and the exit at -12, so one ride to the left
    // collects it and then finishes.
    level->objects[0] = new level_object(vec2(-12, 1.3), OBJECT_EXIT);
    level->objects[1] = new level_object(vec2(0, 1.4), OBJECT_START);
    level->objects[2] = new level_object(vec2(-5, 1.3), OBJECT_FOOD);
    level_test::make_lev_dir();
    level->save("run.lev");

    play_context play;
    ASSERT_EQ(load_level_for_play(play.loaded, "run.lev"), 1);
    control_script script;
    std::string error;
    ASSERT_TRUE(parse_control_script("0.5 throttle\n1.9 throttle left\n1.95 throttle\n", "test",
                                     script, error))
        << error;
    const scripted_run_result r = play_scripted_run(play, script, "run.lev", 30.0);
    ASSERT_EQ(r.outcome, run_outcome::finished);
    fs::create_directories("rec");
    // The level's id goes into the replay and ties it to run.lev.
    replay_save(play.recorders, "run.rec", play.loaded.current()->level_id, 0);
}

int run(const std::string& arguments) {
    // Both output files are overwritten by each run, so read them before the next call. The
    // arguments go through the shell unquoted.
    return std::system((RECTOOL + " " + arguments + " > out.txt 2> err.txt").c_str());
}

TEST(RectoolRender, WritesEveryNthFrame) {
    make_replay();
    ASSERT_EQ(run("render rec/run.rec frames --every 20 --hud"), 0) << read_file("err.txt");
    const std::string out = read_file("out.txt");
    int drawn = 0;
    int written = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "frames: %d drawn, %d written", &drawn, &written), 2) << out;
    EXPECT_GT(drawn, 100);
    // Frame 0 is written too, so the division rounds up: 101 drawn frames give 6 files, 0, 20, ..
    // 100.
    EXPECT_EQ(written, (drawn + 19) / 20);
    int files = 0;
    for (const auto& entry : fs::directory_iterator("frames")) {
        torv_test::indexed_png png;
        ASSERT_TRUE(torv_test::read_indexed_png(entry.path().string(), png)) << entry.path();
        EXPECT_EQ(png.width * png.height, 640 * 480) << entry.path();
        // Sky, ground and a bike: compressed to a small part of one byte a
        // pixel, not stored.
        EXPECT_LT(fs::file_size(entry.path()), png.indices.size() / 4) << entry.path();
        files++;
    }
    EXPECT_EQ(files, written);
    EXPECT_TRUE(fs::exists("frames/frame00000.png"));
    // Names carry the number of the drawn frame, not a count of files: the second file is frame
    // 20.
    EXPECT_TRUE(fs::exists("frames/frame00020.png"));
    EXPECT_FALSE(fs::exists("frames/frame00001.png"));
}

TEST(RectoolRender, ARemovedLevelIsReported) {
    make_replay();
    fs::remove("lev/run.lev");
    EXPECT_NE(run("render rec/run.rec frames"), 0);
    EXPECT_NE(read_file("err.txt").find("Cannot find the lev file that corresponds"),
              std::string::npos)
        << read_file("err.txt");
}

TEST(RectoolRender, BadArguments) {
    // std::system returns a wait status with the exit code in its second byte, so exit code 2
    // reads as 512.
    EXPECT_EQ(run("render"), 2 << 8);
    EXPECT_EQ(run("render a.rec out --every 0"), 2 << 8);
    EXPECT_NE(read_file("err.txt").find("usage: rectool render"), std::string::npos);
}

}  // namespace
