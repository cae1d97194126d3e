// Whole runs drawn through the real play view: run_level and the replay loop
// on a virtual clock, keys pressed at given times, frames taken from the
// screen. The graphics set is the test's own; TORV_LOOK_LGR names another
// .lgr file (the shipped one) to use instead, and TORV_LOOK_DIR a directory
// that gets the frames as PNG, for looking at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "image/pcx.h"
#include "image/picture.h"
#include "image/png_file.h"
#include "image/screen_pictures.h"
#include "level/level.h"
#include "level/level_fixtures.h"
#include "lgr/graphics_set.h"
#include "lgr_fixture.h"
#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/timer.h"
#include "play/game_tick.h"
#include "play/level_loading.h"
#include "play/run_loop.h"
#include "render/play_view.h"
#include "replay/recorder.h"
#include "sim/bike.h"
#include "sim/flag_tag.h"
#include "sim/view_hooks.h"
#include "support/fatal_test.h"
#include "support/png_reader.h"

namespace {

namespace fs = std::filesystem;

constexpr double FRAME_SECONDS = 1.0 / 60.0;
// Simulation time units per second of the clock.
constexpr double UNITS_PER_SECOND = TIMER_TICKS_PER_SECOND * 10 * 0.0024;

double clock_seconds = 0.0;
double read_clock() {
    const double t = clock_seconds;
    clock_seconds += FRAME_SECONDS;
    return t;
}

using screen = std::vector<unsigned char>;  // 640 x 480, row 0 at the top

struct key_action {
    double seconds;  // of the clock
    int code;
    bool down;
};

// What the logging view does at every frame: keys at their times, the real
// frame, and the screen of every frame kept.
struct run_log {
    std::vector<key_action> keys;
    std::size_t next_key = 0;
    std::vector<screen> frames;
    std::vector<double> times;
    std::function<void(const frame_view&)> extra;
};

class logging_view : public play_view {
  public:
    logging_view(play_view_state& view, level_images& images, run_log& log)
        : play_view(view, images), log_(log) {}

    void draw_frame(const frame_view& frame) override {
        while (log_.next_key < log_.keys.size() &&
               log_.keys[log_.next_key].seconds * UNITS_PER_SECOND <= frame.time) {
            const key_action& k = log_.keys[log_.next_key++];
            if (k.down) {
                keyboard_press(k.code);
            } else {
                keyboard_release(k.code);
            }
        }
        if (log_.extra) {
            log_.extra(frame);
        }
        play_view::draw_frame(frame);
        log_.frames.emplace_back(video_memory(), video_memory() + SCREEN_XSIZE * SCREEN_YSIZE);
        log_.times.push_back(frame.time);
    }

  private:
    run_log& log_;
};

// A flat floor (file y = 2) from x -40 to 40 with food at x -5 and the exit
// at x -12; the bike starts at x 0 facing -x.
void write_level(const char* name, bool killer_ahead) {
    auto level = std::make_unique<::level>();
    delete level->polygons[0];
    level->polygons[0] = level_test::make_polygon({{-40, -12}, {40, -12}, {40, 2}, {-40, 2}});
    delete level->objects[0];
    delete level->objects[1];
    level->objects[0] = new level_object(vec2(-12, 1.3), OBJECT_EXIT);
    level->objects[1] = new level_object(vec2(0, 1.4), OBJECT_START);
    level->objects[2] = new level_object(vec2(-5, 1.3), OBJECT_FOOD);
    level->objects[3] = new level_object(vec2(killer_ahead ? -8 : 30, 1.3), OBJECT_KILLER);
    level_test::set_name(level->graphics_set_name, sizeof level->graphics_set_name, "default");
    level_test::make_lev_dir();
    level->save(name);
}

class ViewRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* set = std::getenv("TORV_LOOK_LGR")) {
            fs::create_directories("lgr");
            fs::copy_file(set, "lgr/default.lgr");
        } else {
            lgr_fixture::install("default", lgr_fixture::assemble(lgr_fixture::BASE_LIST,
                                                                  lgr_fixture::base_pictures()));
        }
        set_loader_screen_hook([](loader_screen, const std::vector<const char*>&) {
            ADD_FAILURE() << "a loader screen was shown";
        });
        set_backend(nullptr);
        set_graphics_mode(4);
        create_back_buffer();
        keyboard_init();
        keyboard_release_all();
        context.toggles.play = view_toggles{};
        clock_seconds = 0.0;
        set_timer_source(read_clock);
    }
    void TearDown() override {
        set_timer_source(nullptr);
        set_loader_screen_hook(nullptr);
        look("");
    }

    int play(const char* name) {
        EXPECT_EQ(load_level_for_play(context.loaded, name), 1);
        context.recorders.a.begin(name);
        context.recorders.b.begin(name);
        return run_level(context, &view, settings, name).time;
    }

    // Frames for looking at, every tenth, named after the test.
    void look(const std::string&) {
        const char* dir = std::getenv("TORV_LOOK_DIR");
        if (!dir || log.frames.empty()) {
            return;
        }
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir);
        for (std::size_t i = 0; i < log.frames.size(); i += 10) {
            char name[64];
            std::snprintf(name, sizeof name, "_%04zu.png", i);
            write_indexed_png((fs::path(dir) / (test + name)).string(), log.frames[i].data(), 640,
                              480, display_palette());
        }
    }

    void press(double seconds, int code, double held = 0.05) {
        log.keys.push_back({seconds, code, true});
        log.keys.push_back({seconds + held, code, false});
    }
    void hold(double from, double to, int code) {
        log.keys.push_back({from, code, true});
        log.keys.push_back({to, code, false});
    }
    // Turn round and back, then on to the food and the exit, with a
    // rotation that keeps the front wheel down.
    void finishing_run() {
        press(0.2, DEFAULT_CONTROLS_A.change_direction);
        press(2.0, DEFAULT_CONTROLS_A.change_direction);
        hold(2.2, 14.0, DEFAULT_CONTROLS_A.throttle);
        press(3.6, DEFAULT_CONTROLS_A.rotate_left);
    }
    void sort_keys() {
        std::stable_sort(
            log.keys.begin(), log.keys.end(),
            [](const key_action& a, const key_action& b) { return a.seconds < b.seconds; });
    }

    play_view_state view_state;
    run_log log;
    play_context context;
    logging_view view{view_state, context.loaded.images, log};
    play_settings settings;
};

unsigned char at(const screen& s, int x, int back_row) {
    return s[(479 - back_row) * 640 + x];
}

// The navigator frame's bottom row of a full view at slide s (columns
// xn .. xn + 139, back-buffer row 0) in the set's frame colour.
bool navigator_frame_at(const graphics_set& set, const screen& s, int xn) {
    for (int x = xn; x < xn + 140; x++) {
        if (at(s, x, 0) != set.nav_frame_colour || at(s, x, 71) != set.nav_frame_colour) {
            return false;
        }
    }
    return true;
}

int differing_pixels(const screen& a, const screen& b, int y1, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; y++) {
        for (int x = 0; x < 640; x++) {
            n += at(a, x, y) != at(b, x, y);
        }
    }
    return n;
}

TEST_F(ViewRunTest, ASinglePlayerRunDrivesTurnsRotatesEatsAndFinishes) {
    write_level("run.lev", false);
    finishing_run();
    // The navigator off and on again.
    press(4.0, DEFAULT_CONTROLS_A.toggle_navigator);
    press(4.5, DEFAULT_CONTROLS_A.toggle_navigator);
    sort_keys();
    const int result = play("run.lev");
    ASSERT_GT(result, 0) << "the run did not finish";
    EXPECT_EQ(context.bikes.a.food_eaten, 1);
    ASSERT_GT(log.frames.size(), 100u);

    auto frame_at = [&](double seconds) -> const screen& {
        for (std::size_t i = 0; i < log.times.size(); i++) {
            if (log.times[i] >= seconds * UNITS_PER_SECOND) {
                return log.frames[i];
            }
        }
        return log.frames.back();
    };
    // Facing -x the bike keeps to the right of the view, and so does the
    // map (margin 40 from the right edge); facing +x both are on the left.
    EXPECT_TRUE(navigator_frame_at(*context.loaded.graphics(), frame_at(0.1), 460));
    EXPECT_TRUE(navigator_frame_at(*context.loaded.graphics(), frame_at(1.8), 40));
    // The map is gone while toggled off and back afterwards.
    EXPECT_FALSE(navigator_frame_at(*context.loaded.graphics(), frame_at(4.2), 460));
    EXPECT_TRUE(navigator_frame_at(*context.loaded.graphics(), frame_at(4.8), 460));

    // The level moves under the bike.
    EXPECT_GT(differing_pixels(frame_at(0.1), frame_at(6.0), 0, 479), 1000);
}

TEST_F(ViewRunTest, TimeDisplayChangesOnlyItsDigits) {
    write_level("run.lev", false);
    hold(0.0, 3.0, DEFAULT_CONTROLS_A.throttle);
    sort_keys();
    // At one frame draw it once more without the time display and compare.
    screen with;
    screen without;
    int frame_number = 0;
    log.extra = [&](const frame_view& frame) {
        if (++frame_number != 40) {
            return;
        }
        view_toggles off = *frame.toggles;
        off.time_a = 0;
        frame_view second = frame;
        second.toggles = &off;
        draw_play_frame(view_state, context.loaded.images, second);
        without.assign(video_memory(), video_memory() + 640 * 480);
        draw_play_frame(view_state, context.loaded.images, frame);
        with.assign(video_memory(), video_memory() + 640 * 480);
    };
    settings.single = 1;
    log.keys.push_back({3.5, KEY_ESC, true});
    EXPECT_EQ(play("run.lev"), -1);
    ASSERT_EQ(with.size(), 640u * 480u);
    int changed = 0;
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            const unsigned char a = at(with, x, y);
            const unsigned char b = at(without, x, y);
            if (a == b) {
                continue;
            }
            changed++;
            const bool left = x >= 28 && x <= 28 + 3 * 16 + 2 * 24 + 11;
            const bool right = x >= 492 && x <= 492 + 3 * 16 + 2 * 24 + 11;
            EXPECT_TRUE(y >= 420 && y <= 454 && (left || right)) << x << "," << y;
            EXPECT_EQ(a, context.loaded.graphics()->contrast_colours[b]) << x << "," << y;
        }
    }
    EXPECT_GT(changed, 100);
}

TEST_F(ViewRunTest, TwoPlayersShareTheScreen) {
    write_level("two.lev", false);
    settings.single = 0;
    hold(0.0, 2.0, DEFAULT_CONTROLS_A.throttle);
    press(0.5, DEFAULT_CONTROLS_B.change_direction);
    hold(0.8, 2.0, DEFAULT_CONTROLS_B.throttle);
    // Player B hides its view for a while: player A gets the whole screen.
    press(2.5, DEFAULT_CONTROLS_B.toggle_show);
    press(3.5, DEFAULT_CONTROLS_B.toggle_show);
    log.keys.push_back({4.5, KEY_ESC, true});
    sort_keys();
    EXPECT_EQ(play("two.lev"), -1);
    ASSERT_GT(log.frames.size(), 200u);
    auto frame_at = [&](double seconds) -> const screen& {
        for (std::size_t i = 0; i < log.times.size(); i++) {
            if (log.times[i] >= seconds * UNITS_PER_SECOND) {
                return log.frames[i];
            }
        }
        return log.frames.back();
    };
    const screen& early = frame_at(0.2);
    const screen& later = frame_at(1.8);
    // Between the views (back rows 234 .. 245) only the frame picture: the
    // same in every split frame.
    EXPECT_EQ(differing_pixels(early, later, 234, 245), 0);
    // Both views move.
    EXPECT_GT(differing_pixels(early, later, 246, 479), 500);
    EXPECT_GT(differing_pixels(early, later, 0, 233), 500);
    // The navigators of both views: 97 x 48 inside their frames.
    for (const int bottom : {0, 246}) {
        // Facing -x: the map keeps 40 columns from the right edge.
        for (int x = 503; x < 503 + 97; x++) {
            EXPECT_EQ(at(early, x, bottom), context.loaded.graphics()->nav_frame_colour)
                << x << " " << bottom;
            EXPECT_EQ(at(early, x, bottom + 49), context.loaded.graphics()->nav_frame_colour)
                << x << " " << bottom;
        }
    }
    // With B hidden the single view covers the gap again (after the ten
    // frames of the new layout).
    const screen& alone = frame_at(3.2);
    EXPECT_GT(differing_pixels(early, alone, 234, 245), 1000);
    EXPECT_TRUE(navigator_frame_at(*context.loaded.graphics(), alone, 460));
    const screen& again = frame_at(4.2);
    EXPECT_EQ(differing_pixels(early, again, 234, 245), 0);
}

TEST_F(ViewRunTest, ScreenKeysShrinkTheViewAndTakeScreenshots) {
    write_level("run.lev", false);
    for (int i = 0; i < 4; i++) {
        press(0.5 + 0.2 * i, settings.key_smaller);
    }
    press(2.0, settings.key_screenshot);
    press(2.5, settings.key_bigger);
    log.keys.push_back({3.5, KEY_ESC, true});
    sort_keys();
    EXPECT_EQ(play("run.lev"), -1);
    // The smallest view: 448 x 336 at (96, 72); the rest shows the frame
    // picture, the same in every frame.
    std::size_t shot = 0;
    for (std::size_t i = 0; i < log.times.size(); i++) {
        if (log.times[i] >= 2.0 * UNITS_PER_SECOND) {
            shot = i;
            break;
        }
    }
    ASSERT_GT(shot, 0u);
    const screen& small = log.frames[shot];
    const screen& small_later = log.frames[shot + 10];
    EXPECT_EQ(differing_pixels(small, small_later, 0, 71), 0);
    EXPECT_EQ(differing_pixels(small, small_later, 408, 479), 0);
    EXPECT_GT(differing_pixels(small, log.frames[0], 0, 71), 1000);
    // The screenshot is the frame after the key: the whole screen, top line
    // first, with the set's palette.
    ASSERT_TRUE(fs::exists("snap00.pcx"));
    EXPECT_FALSE(fs::exists("snap01.pcx"));
    std::FILE* f = std::fopen("snap00.pcx", "rb");
    ASSERT_TRUE(f);
    picture saved;
    load_pcx(&saved, "snap00.pcx", f);
    std::fclose(f);
    bool found = false;
    for (std::size_t i = shot; i < shot + 3 && !found; i++) {
        bool same = true;
        for (int y = 0; y < 480 && same; y++) {
            for (int x = 0; x < 640 && same; x++) {
                same = saved.get_pixel(x, y) == log.frames[i][y * 640 + x];
            }
        }
        found = same;
    }
    EXPECT_TRUE(found) << "the screenshot matches none of the frames after the key";
    // And the PNG of the same number holds the same pixels in the set's
    // colours as the screen shows them.
    EXPECT_FALSE(fs::exists("snap01.png"));
    const torv_test::indexed_png png = torv_test::read_indexed_png("snap00.png");
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 480);
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            ASSERT_EQ(png.indices[y * 640 + x], saved.get_pixel(x, y)) << x << " " << y;
        }
    }
    ASSERT_EQ(png.rgb_palette.size(), 768u);
    for (int i = 0; i < 768; i++) {
        ASSERT_EQ(png.rgb_palette[i],
                  palette_to_8bit(context.loaded.graphics()->palette_components[i]))
            << i;
    }
    // One step bigger again: 1/1.1^3 of the screen.
    EXPECT_NEAR(view_state.screen_scale, 0.7 * 1.1, 1e-12);
}

// What a run left by a key leaves: its frames, the recording and the result.
struct left_run {
    run_result result;
    std::vector<screen> frames;
    std::vector<float> recorded_x;
    int events = 0;
};

class RunLeftByKeyTest : public ViewRunTest {
  protected:
    left_run play_and_keep(const char* name) {
        EXPECT_EQ(load_level_for_play(context.loaded, name), 1);
        context.recorders.a.begin(name);
        context.recorders.b.begin(name);
        left_run left;
        left.result = run_level(context, &view, settings, name);
        left.frames = log.frames;
        const recorder& a = context.recorders.a;
        for (int i = 0; i < a.sample_count(); ++i) {
            left.recorded_x.push_back(a.sample_x(i));
        }
        left.events = a.event_count();
        return left;
    }
    void start_again() {
        log = run_log{};
        clock_seconds = 0.0;
        keyboard_release_all();
    }
};

TEST_F(RunLeftByKeyTest, BackspaceEndsTheRunAsEscDoesAndAsksForTheLevelAgain) {
    write_level("run.lev", false);
    view_state.options.animated_objects = 0;  // the food's phase is drawn at random
    finishing_run();
    press(3.0, KEY_ESC);
    sort_keys();
    const left_run esc = play_and_keep("run.lev");
    start_again();
    finishing_run();
    press(3.0, KEY_BACKSPACE);
    sort_keys();
    const left_run restart = play_and_keep("run.lev");
    EXPECT_EQ(esc.result.restart, 0);
    EXPECT_EQ(restart.result.restart, 1);
    EXPECT_EQ(restart.result.time, -1) << "no finish time, as after Esc";
    EXPECT_EQ(restart.result.first_dead_player, 0);
    // The same frames up to the key, and the same recording, which is
    // finished (the stamp of a run's end) in both.
    ASSERT_EQ(restart.frames.size(), esc.frames.size());
    EXPECT_TRUE(restart.frames == esc.frames);
    EXPECT_EQ(restart.recorded_x, esc.recorded_x);
    EXPECT_EQ(restart.events, esc.events);
    EXPECT_GT(restart.recorded_x.size(), 60u) << "three seconds were recorded";
    EXPECT_NEAR(log.times.back(), 3.0 * UNITS_PER_SECOND, 2 * FRAME_SECONDS * UNITS_PER_SECOND)
        << "the run ended at the frame that saw the key";
}

TEST_F(RunLeftByKeyTest, BackspaceHeldFromBeforeOrUsedByAControlDoesNotRestart) {
    write_level("run.lev", false);
    // Still held from the run before: only a new press would count.
    keyboard_press(KEY_BACKSPACE);
    hold(0.0, 1.0, KEY_BACKSPACE);
    press(2.0, KEY_ESC);
    sort_keys();
    const left_run held = play_and_keep("run.lev");
    EXPECT_EQ(held.result.restart, 0);
    EXPECT_GT(log.times.back(), 1.9 * UNITS_PER_SECOND);
    // A player's control on Backspace keeps it for that control.
    start_again();
    settings.controls_a.toggle_navigator = KEY_BACKSPACE;
    press(0.5, KEY_BACKSPACE);
    press(2.0, KEY_ESC);
    sort_keys();
    const left_run control = play_and_keep("run.lev");
    EXPECT_EQ(control.result.restart, 0);
    EXPECT_GT(log.times.back(), 1.9 * UNITS_PER_SECOND);
    EXPECT_EQ(context.toggles.play.navigator_a, 0) << "the control took the key";
}

// Replays driven by keys at times of the clock (a paused replay's own time
// stands still): every frame kept with its replay time.
struct clock_keys_log {
    std::vector<key_action> keys;
    std::size_t next_key = 0;
    std::vector<screen> frames;
    std::vector<double> times;
};

class clock_keys_view : public play_view {
  public:
    clock_keys_view(play_view_state& view, level_images& images, clock_keys_log& log)
        : play_view(view, images), log_(log) {}

    void draw_frame(const frame_view& frame) override {
        play_view::draw_frame(frame);
        log_.frames.emplace_back(video_memory(), video_memory() + SCREEN_XSIZE * SCREEN_YSIZE);
        log_.times.push_back(frame.time);
        while (log_.next_key < log_.keys.size() &&
               log_.keys[log_.next_key].seconds <= clock_seconds) {
            const key_action& k = log_.keys[log_.next_key++];
            if (k.down) {
                keyboard_press(k.code);
            } else {
                keyboard_release(k.code);
            }
        }
    }

  private:
    clock_keys_log& log_;
};

// Screen rows above the replay controls' status line (the line itself needs
// the game's small font; these views have none, and draw no line).
constexpr int ROWS_ABOVE_STATUS = 480 - 18;

bool same_above_status(const screen& a, const screen& b) {
    return std::equal(a.begin(), a.begin() + ROWS_ABOVE_STATUS * 640, b.begin());
}

class ReplayControlsTest : public ViewRunTest {
  protected:
    // A recorded run that eats the food; its time of eating.
    double record_run() {
        write_level("run.lev", false);
        view_state.options.animated_objects = 0;
        finishing_run();
        press(8.0, KEY_ESC);
        sort_keys();
        play("run.lev");
        const recorder& a = context.recorders.a;
        for (int i = 0; i < a.event_count(); ++i) {
            if (a.event(i).subject >= 0 &&
                context.loaded.current()->objects[a.event(i).subject]->type == OBJECT_FOOD) {
                return a.event(i).time;
            }
        }
        return -1.0;
    }
    // Replays the recording with keys (code, clock seconds) pressed.
    clock_keys_log replay(std::vector<std::pair<int, double>> presses, double esc_at) {
        clock_keys_log keys_log;
        for (const auto& [code, at] : presses) {
            keys_log.keys.push_back({at, code, true});
            keys_log.keys.push_back({at + 0.05, code, false});
        }
        keys_log.keys.push_back({esc_at, KEY_ESC, true});
        std::stable_sort(
            keys_log.keys.begin(), keys_log.keys.end(),
            [](const key_action& a, const key_action& b) { return a.seconds < b.seconds; });
        clock_keys_view replay_view(view_state, context.loaded.images, keys_log);
        keyboard_release_all();
        clock_seconds = 0.0;
        context.recorders.a.rewind();
        context.recorders.b.rewind();
        // Left with Esc, or ended with the recording (a finished run).
        replay_loop(context, &replay_view, settings, "run.lev", 0);
        keyboard_release_all();
        return keys_log;
    }
    // The frame of the uninterrupted replay at replay time t, or null.
    static const screen* frame_at_time(const clock_keys_log& shown, double t) {
        for (std::size_t i = 0; i < shown.times.size(); ++i) {
            if (std::abs(shown.times[i] - t) < 1e-9) {
                return &shown.frames[i];
            }
        }
        return nullptr;
    }
};

TEST_F(ReplayControlsTest, ASeekBackOrForthShowsTheFrameOfAnUninterruptedReplay) {
    const double eaten = record_run();
    ASSERT_GT(eaten, 0.5) << "the run eats the food";
    const double eaten_clock = eaten / UNITS_PER_SECOND;
    const clock_keys_log plain = replay({}, eaten_clock + 3.0);
    // Forward a second from the start, then, half a second after the food
    // went, back a second: the food is there again.
    const clock_keys_log seeking =
        replay({{KEY_RIGHT, 0.5}, {KEY_LEFT, eaten_clock - 0.5}}, eaten_clock + 1.0);
    int compared = 0;
    int before_the_food_went = 0;
    for (std::size_t i = 0; i < seeking.frames.size(); ++i) {
        const double t = seeking.times[i];
        const screen* expected = frame_at_time(plain, t);
        ASSERT_TRUE(expected) << "no frame of the plain replay at " << t;
        if (i < 30) {
            EXPECT_TRUE(seeking.frames[i] == *expected) << i << ": before any key";
            continue;
        }
        EXPECT_TRUE(same_above_status(seeking.frames[i], *expected)) << i << " at " << t;
        ++compared;
        if (i > 0 && t < seeking.times[i - 1] && t < eaten) {
            ++before_the_food_went;
        }
    }
    EXPECT_GT(compared, 100);
    EXPECT_EQ(before_the_food_went, 1) << "one seek back to before the food was eaten";
}

TEST_F(ReplayControlsTest, SpaceHoldsTheFrameAndTheArrowsChangeTheSpeed) {
    record_run();
    // Paused from 0.5 s to 1.5 s of the clock; then two steps faster (4x),
    // then four slower (1/4x, the slowest).
    const clock_keys_log shown = replay({{' ', 0.5},
                                         {' ', 1.5},
                                         {KEY_UP, 2.0},
                                         {KEY_UP, 2.2},
                                         {KEY_DOWN, 3.0},
                                         {KEY_DOWN, 3.1},
                                         {KEY_DOWN, 3.2},
                                         {KEY_DOWN, 3.3},
                                         {KEY_DOWN, 3.4}},
                                        4.5);
    const double frame_units = FRAME_SECONDS * UNITS_PER_SECOND;
    auto step_at = [&](double clock) {
        const std::size_t i = static_cast<std::size_t>(clock / FRAME_SECONDS);
        return shown.times[i + 1] - shown.times[i];
    };
    ASSERT_GT(shown.times.size(), static_cast<std::size_t>(4.4 / FRAME_SECONDS));
    EXPECT_NEAR(step_at(0.3), frame_units, 1e-9);
    EXPECT_EQ(step_at(1.0), 0.0) << "paused";
    const std::size_t paused_from = static_cast<std::size_t>(0.7 / FRAME_SECONDS);
    const std::size_t paused_to = static_cast<std::size_t>(1.4 / FRAME_SECONDS);
    for (std::size_t i = paused_from; i < paused_to; ++i) {
        ASSERT_TRUE(shown.frames[i] == shown.frames[paused_from]) << i << ": a paused frame moved";
    }
    EXPECT_NEAR(step_at(1.8), frame_units, 1e-9);
    EXPECT_NEAR(step_at(2.6), 4 * frame_units, 1e-9);
    EXPECT_NEAR(step_at(4.0), 0.25 * frame_units, 1e-9);
}

TEST_F(ViewRunTest, FlagTagShowsTheHoldersTimeAndNoExit) {
    write_level("tag.lev", false);
    settings.single = 0;
    settings.flag_tag = 1;
    context.next_flag_holder = 1;  // player A starts with the flag
    log.keys.push_back({2.0, KEY_ESC, true});
    EXPECT_EQ(play("tag.lev"), -1);
    ASSERT_GT(log.frames.size(), 60u);
    // The holder's time runs in the middle of the upper view (x 293,
    // baseline 204 of the view at row 246); the other's stays 00:00:00.
    const screen& early = log.frames[5];
    const screen& late = log.frames[log.frames.size() - 1];
    const int middle = (28 + 640 - (28 + 3 * 7 + 3 * 11)) / 2;
    auto digits_differ = [&](int bottom) {
        int n = 0;
        for (int y = bottom + 204; y <= bottom + 204 + 16; y++) {
            for (int x = middle; x < middle + 3 * 7 + 2 * 11 + 6; x++) {
                n += at(early, x, y) != at(late, x, y);
            }
        }
        return n;
    };
    EXPECT_GT(digits_differ(246), 0);
    EXPECT_EQ(digits_differ(0), 0);
    EXPECT_GT(context.last_flag_tag.time_a, 0.5);
    EXPECT_EQ(context.last_flag_tag.time_b, 0.0);
}

TEST_F(ViewRunTest, AReplayIsDrawnAsItWasPlayed) {
    write_level("run.lev", false);
    finishing_run();
    sort_keys();
    ASSERT_GT(play("run.lev"), 0);
    const std::size_t played = log.frames.size();
    // The replay shows the same run, without the overlays (their replay
    // toggles start off).
    context.toggles.replay = view_toggles{0, 0, 0, 0};
    clock_seconds = 0.0;
    log.next_key = log.keys.size();
    context.recorders.a.rewind();
    context.recorders.b.rewind();
    EXPECT_EQ(replay_loop(context, &view, settings, "run.lev", 0), 0);
    ASSERT_GT(log.frames.size(), played + 100);
    const screen& replayed = log.frames[played + 5];
    EXPECT_FALSE(navigator_frame_at(*context.loaded.graphics(), replayed, 460));
    EXPECT_TRUE(navigator_frame_at(*context.loaded.graphics(), log.frames[5], 460));
}

// A bike thrown out of the level at speed flies on far beyond the level
// image (above and right of it, then below and left) while the view follows:
// the view keeps drawing the ground that lies outside the level.
TEST_F(ViewRunTest, AViewFollowingABikeFarOutsideTheLevelKeepsDrawing) {
    write_level("run.lev", false);
    settings.single = 1;
    const struct {
        vec2 place;  // of the chassis, beyond the level's right or left wall
        vec2 velocity;
    } throws[] = {{vec2(45, 10), vec2(100, 60)}, {vec2(-45, -5), vec2(-100, -40)}};
    for (const auto& c : throws) {
        SCOPED_TRACE(testing::Message() << c.velocity.x << ", " << c.velocity.y);
        log = run_log{};
        log.keys.push_back({3.0, KEY_ESC, true});
        log.keys.push_back({3.1, KEY_ESC, false});
        clock_seconds = 0.0;
        bool thrown = false;
        log.extra = [&](const frame_view&) {
            if (thrown) {
                return;
            }
            thrown = true;
            bike& m = context.bikes.a;
            const vec2 shift = c.place - m.chassis.pos;
            for (body* b : {&m.chassis, &m.wheel_front, &m.wheel_rear}) {
                b->pos = b->pos + shift;
                b->vel = c.velocity;
            }
            m.hip = m.hip + shift;
            m.head = m.head + shift;
        };
        EXPECT_EQ(play("run.lev"), -1);
        ASSERT_GT(log.frames.size(), 150u);
        keyboard_release_all();
    }
}

}  // namespace
