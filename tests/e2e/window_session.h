#pragma once
// Sessions of the real game in a real window: an X server of the test's own
// (Xvfb, a free display chosen by the server), torv on the SDL backend,
// real X input events sent with xdotool and the screen read back from the
// X server with ImageMagick's import (or straight through Xlib where every
// frame must be seen). The picture of the root window is the game's window:
// a 640x480 screen gets a window of scale 1 at 0,0.
//
// The same steps can be played on the headless backend first; the frames it
// captures are then the screens the window must show.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e_game.h"

namespace window {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

// A picture of the screen as shown: 8-bit red, green, blue per pixel, the
// top line first.
struct rgb_picture {
    std::vector<unsigned char> rgb;

    bool complete() const { return rgb.size() == static_cast<std::size_t>(WIDTH) * HEIGHT * 3; }
    // The pixels (of 640 x 480) whose colour differs from the other's.
    int differing_pixels(const rgb_picture& other) const;
    // The same within a rectangle (inclusive).
    int differing_pixels(const rgb_picture& other, int x1, int y1, int x2, int y2) const;
    int distinct_colours() const;
    bool operator==(const rgb_picture& o) const { return rgb == o.rgb; }
};

// A PCX picture (a headless capture or the game's own screenshot) in the
// colours a display shows for its palette; empty when it cannot be read.
rgb_picture read_pcx_as_shown(const std::string& file);

// Saves a picture as PNG for looking at. Its colours must be display
// colours of the 6-bit palette scale (the game shows no others).
bool save_png(const rgb_picture& picture, const std::string& path);

// Where the pictures of a test are kept for looking at (the scratch
// directory goes away): <build>/window_shots/<name>/.
std::string shot_dir(const std::string& name);

// Works in a fresh directory of that name (under the current one) while
// the object lives.
class in_directory {
  public:
    explicit in_directory(const std::string& name);
    ~in_directory();
    in_directory(const in_directory&) = delete;
    in_directory& operator=(const in_directory&) = delete;
    // The directory's full path.
    const std::string& path() const { return path_; }

  private:
    std::string previous_;
    std::string path_;
};

// An X server for one test, on a display it chooses itself, so that tests
// running side by side never meet. DISPLAY is set for the programs the
// test starts. The server ends with the object.
class x_server {
  public:
    // screen: Xvfb's size and depth of screen 0.
    explicit x_server(const std::string& screen = "640x480x24");
    ~x_server();
    x_server(const x_server&) = delete;
    x_server& operator=(const x_server&) = delete;

    // Empty when the server runs; else why not.
    const std::string& error() const { return error_; }

  private:
    pid_t pid_ = -1;
    std::string error_;
};

// The tools the window sessions need; empty when all are there, else the
// message naming what is missing.
std::string missing_tools();

// torv started in the current directory (the game directory) in a window.
class game_process {
  public:
    explicit game_process(const std::vector<std::string>& arguments = {});
    ~game_process();
    game_process(const game_process&) = delete;
    game_process& operator=(const game_process&) = delete;

    bool started() const { return pid_ > 0; }
    // Waits for the program to end by itself; its exit code, or -1 when it
    // did not end in time (it is then killed) or was killed by a signal.
    int wait_for_exit(double seconds);
    // Standard output and error so far.
    std::string output() const;
    // Sends a signal to the program; false when it is not running.
    bool send_signal(int signal_number) const;

  private:
    pid_t pid_ = -1;
};

// Runs xdotool with the arguments ("key Return", "type bob",
// "mousemove 100 200 click 1"); false when it fails.
bool xdotool(const std::string& arguments);

// Asks the game's window to close, as a window manager's close button does
// (WM_DELETE_WINDOW); false when no window takes that message.
bool close_window();

// A property of the game's window in 32-bit items (_NET_WM_ICON); empty when there is no such
// window or property.
std::vector<long> window_property(const std::string& name);

// Watches, as a window manager does, for a window asking the desktop for
// full screen (_NET_WM_STATE with _NET_WM_STATE_FULLSCREEN sent to the root
// window). Made before the program starts, so that no request is missed.
class full_screen_watch {
  public:
    full_screen_watch();
    ~full_screen_watch();
    full_screen_watch(const full_screen_watch&) = delete;
    full_screen_watch& operator=(const full_screen_watch&) = delete;
    // Whether such a request came, waiting up to the seconds given.
    bool asked(double seconds);

  private:
    struct connection;
    connection* connection_;
};

// The screen as the X server has it.
rgb_picture grab();

// Reads the screen as fast as the X server answers, for the seconds given,
// keeping each picture that differs from the one before: every frame the
// game shows in that time, also those shown for a single refresh.
std::vector<rgb_picture> burst(double seconds);

// Reads the screen back until `good` holds or the seconds are over; returns
// the last picture read and sets `ok`.
rgb_picture wait_for(const std::function<bool(const rgb_picture&)>& good, double seconds, bool& ok);

// How much longer than usual waits for the window may take: the factor in
// TORV_TEST_PATIENCE (the sanitizer build sets it; such a build runs several
// times slower), else 1.
double patience();

// One screen of a session: the input that leads to it (key names of the
// headless scripts, "type:TEXT" for typing, "mouse:X:Y" to move the
// pointer, "click:left" or "click:right"), the seconds the headless run
// lets pass before its capture, and how closely the window must match it.
struct step {
    std::string name;
    std::vector<std::string> input;
    double settle = 0.6;
    // Pixels that may differ from the headless capture: 0 for screens that
    // stand still; a run in the window goes by the real clock.
    int tolerance = 0;
};

// What a session's screens came to in the window.
struct screen_result {
    std::string name;
    bool matched = false;
    int differing = 0;     // from the headless capture, at the last reading
    double seconds = 0.0;  // from the input sent to the screen shown
};

// Plays the steps on the headless backend, capturing <name>.pcx after each
// (and <name>_headless.png into the shot directory); then lets the program
// quit. Returns the program's exit code.
int play_headless(const std::vector<step>& steps, const std::string& shots,
                  const std::vector<std::string>& arguments = {});

// Sends each step's input as X events and waits for the window to show the
// headless capture of that step (<headless_dir>/<name>.pcx); each screen
// read is kept as <shots>/<name>.png. Stops at the first screen that does
// not come.
std::vector<screen_result> play_in_window(const std::vector<step>& steps,
                                          const std::string& headless_dir, const std::string& shots,
                                          double seconds_per_screen);

// The X event for one input item of a step; empty for an unknown item.
std::string xdotool_arguments(const std::string& input);

}  // namespace window
