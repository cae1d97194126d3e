// The sound of the game in a real window, through SDL's own audio path: its
// disk driver writes what the device was given to a file, as the game is
// played with real X key events.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "e2e_game.h"
#include "support/fatal_test.h"
#include "support/sound_analysis.h"
#include "window_session.h"

namespace {

void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds * window::patience()));
}

bool tap(const std::string& x_key) {
    const bool down = window::xdotool("keydown " + x_key);
    pause(0.1);
    const bool up = window::xdotool("keyup " + x_key);
    pause(0.1);
    return down && up;
}

void sound_on(state& s) {
    s.sound_on = 1;
    s.sound_compatibility = 0;
}

long file_size(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// The device's samples (16-bit stereo as the game opened it) from byte
// `from` to byte `to`.
std::vector<float> device_samples(const std::string& file, long from, long to) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples;
    for (long i = from & ~1L; i + 1 < to && i + 1 < static_cast<long>(bytes.size()); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const auto high = static_cast<unsigned char>(bytes[i + 1]);
        samples.push_back(static_cast<std::int16_t>(low | (high << 8)) / 32768.0f);
    }
    return samples;
}

// SDL's disk audio driver for the programs this test starts.
class disk_audio {
  public:
    explicit disk_audio(const std::string& file) {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    ~disk_audio() {
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
    }
};

TEST(WindowSound, ARunIsHeardAndTheMenusAreSilent) {
    ASSERT_EQ(window::missing_tools(), "");
    window::x_server x;
    ASSERT_EQ(x.error(), "");
    window::in_directory dir("window");
    e2e::game_setup setup;
    setup.first_levels = {e2e::level_kind::stand};
    e2e::make_game_dir(setup);
    e2e::write_state({"alice"}, sound_on);
    const std::string audio = dir.path() + "/device.raw";
    disk_audio driver(audio);
    window::game_process game;
    ASSERT_TRUE(game.started());

    pause(2.5);
    ASSERT_TRUE(tap("space"));  // past the intro, to the player chooser
    pause(2.0);
    ASSERT_TRUE(tap("Return"));  // the main menu
    pause(0.8);
    ASSERT_TRUE(tap("Return"));  // the level list
    pause(0.8);
    EXPECT_LE(file_size(audio), 0) << "no sound device is opened before the first run";

    ASSERT_TRUE(tap("Return"));  // level 1
    pause(2.0);
    ASSERT_TRUE(window::xdotool("keydown Up"));
    pause(1.0);
    ASSERT_TRUE(window::xdotool("keyup Up"));
    pause(0.5);
    ASSERT_TRUE(tap("Escape"));  // out of the run, to the after-run menu
    pause(0.5);
    const long run_end = file_size(audio);
    pause(1.5);
    const long menu_end = file_size(audio);

    // The level list, the main menu, the quit question, the exit screen,
    // the last screen.
    for (const char* key : {"Escape", "Escape", "Escape", "Return", "Return", "Return"}) {
        ASSERT_TRUE(tap(key));
        pause(0.6);
    }
    EXPECT_EQ(game.wait_for_exit(10.0), 0) << game.output();

    ASSERT_GT(run_end, 0) << "the run opened the device";
    ASSERT_GT(menu_end, run_end + 4 * 48000 / 2) << "the device plays on in the menus";
    const std::vector<float> run = device_samples(audio, 0, run_end);
    EXPECT_GT(torv_test::rms(run, 0, run.size()), 0.01) << "the run is heard";
    const std::vector<float> menu = device_samples(audio, run_end, menu_end);
    EXPECT_TRUE(torv_test::all_silent(menu)) << "the after-run menu is silent";
}

}  // namespace
