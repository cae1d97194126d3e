#pragma once
// The headless backend: the frame in memory, a virtual clock and input from
// a script. The same script gives the same frames on any machine.
//
// Virtual time (seconds since the program started):
// - every present advances it by one frame, HEADLESS_FRAME_SECONDS;
// - so does every wait for input (wait_key), and every HEADLESS_IDLE_POLLS
//   consecutive polls without a present, so every wait for a key or a time
//   ends; a loop that presents each frame sees exactly one frame of time per
//   frame, however often it polls;
// - script events fire at the first poll at or after their time;
// - a shot saves the next presented frame, or, when a frame's time passes
//   without a present, the frame on show.
// A script that never says quit ends HEADLESS_LINGER_SECONDS after its last
// event as if it did; if the program still runs HEADLESS_QUIT_GRACE_SECONDS
// after a quit request, it ends at once (exit code 0).
//
// Sound, once opened, is mixed as virtual time passes: after every step of
// the clock, up to the frame of the new time. A capture keeps it, with
// silence for the time before the sound was opened. A quit closes the sound
// at once, as closing a window does.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/script.h"

constexpr double HEADLESS_FRAME_SECONDS = 1.0 / 60.0;
constexpr int HEADLESS_IDLE_POLLS = 1000;
constexpr double HEADLESS_LINGER_SECONDS = 20.0;
constexpr double HEADLESS_QUIT_GRACE_SECONDS = 1.0;
// The rate of a capture of a program that never opened the sound.
constexpr int HEADLESS_SILENT_RATE = 48000;

// Saves a 640x480 frame (row 0 at the top, 768 palette bytes of 0..63) to
// a shot's file; false when it could not be written.
using frame_writer = bool (*)(const std::string& file, const unsigned char* frame,
                              const unsigned char* palette);

class headless_backend : public backend {
  public:
    // Shots are written through write_frame (none: shots are refused).
    explicit headless_backend(script input = {}, frame_writer write_frame = nullptr);

    void present(const unsigned char* frame, const unsigned char* palette) override;
    void poll() override;
    void wait_for_input() override;
    double seconds() override { return now_; }
    void warp_mouse(int x, int y) override;
    bool open_audio(const audio_format& wanted, audio_source* source,
                    audio_format* obtained) override;
    void close_audio() override;

    // Keeps what is mixed from now on, for audio_capture().
    void capture_audio() { capturing_ = true; }
    // What would have been heard from time 0 to now, stereo at
    // audio_capture_rate().
    std::vector<std::int16_t> audio_capture() const;
    int audio_capture_rate() const;

    // For tests: what was shown last, and how many frames were.
    int frames_presented() const { return frames_; }
    const std::vector<unsigned char>& last_frame() const { return frame_; }
    const std::vector<unsigned char>& last_palette() const { return palette_; }
    // Where the pointer was last put by set_mouse_position (-1, -1 before).
    int warped_x() const { return warp_x_; }
    int warped_y() const { return warp_y_; }

  private:
    void advance(double dt);
    // A frame's time passes without a present.
    void idle_frame();
    void fire_due_events();
    void fire(const script_event& e);
    void save_shots();
    void mix_audio();
    long long audio_frame_at(double time) const;

    script input_;
    frame_writer write_frame_;
    std::size_t next_event_ = 0;
    double now_ = 0.0;
    int polls_since_frame_ = 0;
    int frames_ = 0;
    double quit_requested_at_ = -1.0;
    std::vector<std::string> pending_shots_;
    std::vector<unsigned char> frame_;
    std::vector<unsigned char> palette_;
    int warp_x_ = -1;
    int warp_y_ = -1;
    audio_source* audio_ = nullptr;
    audio_format audio_format_;
    long long audio_frames_ = 0;  // frames of sound from time 0 done
    bool capturing_ = false;
    std::vector<std::int16_t> captured_;
    std::vector<std::int16_t> audio_block_;
};
