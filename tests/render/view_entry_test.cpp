// The command line's entry points: which arguments name a level or replay
// of the game directory, playing a level and showing a replay on screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "gui/gui_context.h"
#include "image/screen_pictures.h"
#include "level/level.h"
#include "level/level_fixtures.h"
#include "lgr_fixture.h"
#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/timer.h"
#include "play/level_loading.h"
#include "play/play_entry.h"
#include "play/run_loop.h"
#include "play/scripted_run.h"
#include "render/play_view.h"
#include "replay/recorder.h"
#include "sim/bike.h"
#include "sim/view_hooks.h"
#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;

// The test makes folders but no files, so acceptance rests on the form of the argument and the
// folder it leads to. A stem of eight characters passes with its case kept (LONGNAME), while one
// of eleven (toolongname) is refused.
TEST(GameFileArgument, OnlyFilesOfTheFolderWithPlainNames) {
    fs::create_directories("lev");
    fs::create_directories("other");
    const std::string here = fs::current_path().string();
    struct argument_case {
        std::string argument;
        bool accepted;
        const char* name;
    };
    const argument_case cases[] = {
        {"lev/a.lev", true, "a.lev"},
        {"a.lev", true, "a.lev"},
        {"./lev/LONGNAME.LEV", true, "LONGNAME.LEV"},
        {here + "/lev/b.lev", true, "b.lev"},
        {"other/a.lev", false, ""},
        {"lev/../other/a.lev", false, ""},
        {"lev/sub/a.lev", false, ""},
        {"lev/toolongname.lev", false, ""},
        {"lev/.lev", false, ""},
        {"lev/", false, ""},
    };
    for (const argument_case& c : cases) {
        // Refilled for each case, so a name left by an earlier case cannot pass for this one's.
        char name[16] = "unchanged";
        EXPECT_EQ(game_file_argument(c.argument.c_str(), "lev", name, sizeof name), c.accepted)
            << c.argument;
        if (c.accepted) {
            EXPECT_STREQ(name, c.name) << c.argument;
        }
    }
    char name[16];
    // The extension fits here but the folder does not: a replay is not accepted from the level
    // folder.
    EXPECT_FALSE(game_file_argument("lev/a.rec", "rec", name, sizeof name));
}

// The time lives outside the function because the timer source is handed over as a plain function.
// Each read returns the present value and then moves it on by 1/60 s, so runs depend on the number
// of reads and not on the machine's speed.
double clock_seconds = 0.0;
double read_clock() {
    const double t = clock_seconds;
    clock_seconds += 1.0 / 60.0;
    return t;
}
// The play view, counting the frames it draws; with esc_after, Esc is
// pressed at that frame.
class counting_view : public play_view {
  public:
    counting_view(play_view_state& view, level_images& images, int esc_after = 0)
        : play_view(view, images), esc_after_(esc_after) {}
    void draw_frame(const frame_view& frame) override {
        // The count is raised before the comparison, so the first frame is 1 and the default of 0
        // never presses Esc. The key goes down before the base class draws, so the frame that
        // presses it is still drawn and counted.
        if (++frames == esc_after_) {
            keyboard_press(KEY_ESC);
        }
        play_view::draw_frame(frame);
    }
    int frames = 0;

  private:
    int esc_after_;
};

class OnScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        lgr_fixture::install(
            "default", lgr_fixture::assemble(lgr_fixture::BASE_LIST, lgr_fixture::base_pictures()));
        auto level = std::make_unique<::level>();
        // The level holds its polygons and objects by raw pointer, so the default ones are deleted
        // before their slots are reused. The new box is 80 wide with its floor at y = 2, and the
        // exit lies 12 to the left of the start.
        delete level->polygons[0];
        level->polygons[0] = level_test::make_polygon({{-40, -12}, {40, -12}, {40, 2}, {-40, 2}});
        delete level->objects[0];
        delete level->objects[1];
        level->objects[0] = new level_object(vec2(-12, 1.3), OBJECT_EXIT);
        level->objects[1] = new level_object(vec2(0, 1.4), OBJECT_START);
        level_test::make_lev_dir();
        level->save("run.lev");
        set_backend(nullptr);
        set_graphics_mode(4);
        create_back_buffer();
        keyboard_init();
    }
    // Takes the stepping clock away again even when a test fails, so it does not leak into later
    // tests.
    void TearDown() override { set_timer_source(nullptr); }

    // A finished run of the level saved as rec\run.rec.
    void make_replay() {
        // Fatal assertions return from the function they stand in, which is why this helper
        // returns void. The level's id is stored with the replay, and the level must still be
        // loaded when it is read.
        ASSERT_EQ(load_level_for_play(play.loaded, "run.lev"), 1);
        control_script script;
        std::string error;
        ASSERT_TRUE(parse_control_script("0.5 throttle\n1.9 throttle left\n1.95 throttle\n", "t",
                                         script, error));
        ASSERT_EQ(play_scripted_run(play, script, "run.lev", 30.0).outcome, run_outcome::finished);
        fs::create_directories("rec");
        replay_save(play.recorders, "run.rec", play.loaded.current()->level_id, 0);
    }

    play_view_state view_state;
    // The screens the entries tell on (nothing is told in these runs).
    gui_context gui;
    play_context play;
};

TEST_F(OnScreenTest, AReplayIsShownThroughTheView) {
    make_replay();
    // With the level freed, the name checked at the end can only come from the replay call loading
    // the level itself.
    free_current_level(play.loaded);
    clock_seconds = 0.0;
    set_timer_source(read_clock);
    counting_view view(view_state, play.loaded.images);
    play.view = &view;
    EXPECT_EQ(show_replay_on_screen(gui, play, "run.rec"), 0);
    EXPECT_GT(view.frames, 100);
    EXPECT_STREQ(play.loaded.name, "run.lev");
}

TEST_F(OnScreenTest, TheReplaysLevelMustBeThereAndUnchanged) {
    make_replay();
    const char* why1 = nullptr;
    const char* why2 = nullptr;
    // Reads the saved file back into the recorders, from which the next calls learn which level
    // belongs to the replay.
    replay_level(play.recorders, "run.rec", false);
    ASSERT_EQ(load_replay_level(play.loaded, play.recorders, play.loaded.current()->level_id, &why1,
                                &why2),
              1);
    // An id one higher stands for an edited level: the file is found, but the load is refused and
    // the two halves of the message are set.
    EXPECT_EQ(load_replay_level(play.loaded, play.recorders, play.loaded.current()->level_id + 1,
                                &why1, &why2),
              0);
    EXPECT_STREQ(why1, "The level file has changed since the");
    EXPECT_STREQ(why2, "saving of the record file!");
    fs::remove("lev/run.lev");
    // The id is a plain 0 here, so the call does not lean on a current level after the refused
    // load. The absent file is what gets reported, not the id.
    EXPECT_EQ(load_replay_level(play.loaded, play.recorders, 0, &why1, &why2), 0);
    EXPECT_STREQ(why1, "Cannot find the lev file that corresponds");
    EXPECT_STREQ(why2, "to the record file!");
}

TEST_F(OnScreenTest, ALevelIsPlayedThroughTheView) {
    clock_seconds = 0.0;
    set_timer_source(read_clock);
    // Esc after a second of play.
    counting_view view(view_state, play.loaded.images, 60);
    play.view = &view;
    EXPECT_EQ(play_level_on_screen(gui, play, "run.lev"), -1);
    // Exactly 60 means that play ends with the frame that pressed Esc, with no further frame
    // drawn.
    EXPECT_EQ(view.frames, 60);
    EXPECT_STREQ(play.recorders.a.level_name(), "run.lev");
}

}  // namespace
