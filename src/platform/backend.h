#pragma once
// The lowest layer under the screen, keyboard, mouse and clock: a window (or
// a memory frame in headless runs) that shows a 640x480 indexed frame, a
// source of input events and a monotonic clock.
//
// Presentation: everything drawn on the screen goes into the video memory
// (platform/screen.h). It is shown when the back buffer is presented
// (unlock_frame) and whenever the program polls the keyboard, the mouse or the
// clock while the video memory or the palette changed since the last
// present; so menus drawn with blit_to_screen appear without a present of
// their own. Presents are paced to the display (about 60 a second), which
// keeps drawing loops from running flat out; loops that poll without drawing
// are slowed down by the backend's poll(), and wait_key waits for events.
//
// Sound: once opened, the backend pulls mixed samples from an audio source
// at its own pace (a device's callback, or the headless clock).

#include <cstdint>
#include <functional>

class audio_source {
  public:
    virtual ~audio_source() = default;
    // Fills `frames` stereo frames of 16-bit samples (left, right, ...).
    // May run on a device's thread: it must not allocate, wait or touch
    // files.
    virtual void mix(std::int16_t* stereo, int frames) = 0;
};

struct audio_format {
    int rate = 0;           // frames a second
    int buffer_frames = 0;  // frames mixed at a time
};

class backend {
  public:
    virtual ~backend() = default;

    // Shows a frame: SCREEN_XSIZE * SCREEN_YSIZE palette indices, row 0 at
    // the top, through 256 red, green, blue entries of 0..63. Returns when
    // the next frame may be drawn (paced to the display).
    virtual void present(const unsigned char* frame, const unsigned char* palette) = 0;

    // Feeds waiting input events to the keyboard and the mouse. Called at
    // every poll of the program; may idle briefly when the program keeps
    // polling without presenting.
    virtual void poll() = 0;

    // Waits until an input event arrives or a short while has passed, and
    // feeds what arrived. wait_key calls it while no key is waiting.
    virtual void wait_for_input() = 0;

    // Seconds on a monotonic clock.
    virtual double seconds() = 0;

    // Moves the pointer to a point of the 640x480 picture.
    virtual void warp_mouse(int x, int y) = 0;

    // The program left graphics mode (fatal path): hide the picture.
    virtual void leave_graphics() {}

    // Starts pulling sound from the source at the wanted rate, mixed
    // `buffer_frames` at a time or near that (obtained says what is used).
    // False when there is no sound output: the game plays on silently.
    virtual bool open_audio(const audio_format& /*wanted*/, audio_source* /*source*/,
                            audio_format* /*obtained*/) {
        return false;
    }
    // Stops the sound at once; the source is no longer called.
    virtual void close_audio() {}
};

// Installs the backend (null: none, as in unit tests that feed events by
// hand); the previous one is returned. The backend stays owned by the caller.
backend* set_backend(backend* b);
backend* current_backend();

// --- Used by the platform layer itself ---

// Presents the video memory now (the back buffer's present).
void present_screen();
// How many presents there have been: the frame count the keyboard's taps
// are timed by.
long platform_presents();
// A poll of the program: presents a changed screen, then feeds input.
void platform_poll();
// Waits for input (presenting a changed screen first).
void platform_wait();
// Seconds on the backend's clock (a steady clock without a backend).
double platform_seconds();

// The palette the display uses, 768 bytes of 0..63 (palette::set writes it).
void set_display_palette(const unsigned char* palette);
const unsigned char* display_palette();

// A palette component (6 bits, as the display adapter took them) on the
// 0..255 scale of today's displays.
constexpr unsigned char palette_to_8bit(unsigned char v) {
    return static_cast<unsigned char>(((v & 63) * 255 + 31) / 63);
}

// --- Closing the window ---

// What closing the window (or a script's quit) does. The handler must end
// the program; the default, quit_by_fatal_path, ends it the way the game's
// own quit does, through fatal_error("DOS-os kilepes!"). The game's handler
// holds what it saves on the way out.
using quit_handler = std::function<void()>;
void set_quit_handler(quit_handler handler);
void quit_by_fatal_path();

// Called by a backend when the user asks to close the program. A second
// request while the handler is still running (say, on its exit screen) ends
// the program at once with exit code 0.
void request_quit();

// SIGTERM, SIGINT and SIGHUP ask the program to quit as closing the window
// does: the request is answered at the next poll of the keyboard, the mouse
// or the clock, which every loop of the game makes many times a second. A
// second signal before the first is answered ends the program at once.
void install_quit_signals();
