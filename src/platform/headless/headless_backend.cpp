/*
 * Plays a script of timed input events against a simulated clock, with no window or sound device.
 * The clock moves in fixed steps through advance, once for a presented frame and once for an idle
 * one, and each step also mixes the sound that has come due. Polls and waits fire the events whose
 * time has come. When the script runs out, or asks for it, the program is told to quit and gets a
 * grace time to finish.
 */
#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pad.h"
#include "platform/screen.h"

// The buffers get their full size here because present copies by their size, and a shot may be
// taken before the first frame.
headless_backend::headless_backend(script input, frame_writer write_frame)
    : input_(std::move(input)),
      write_frame_(write_frame),
      frame_(SCREEN_XSIZE * SCREEN_YSIZE, 0),
      palette_(768, 0) {
    // Pads are plugged in by the script.
    pads_reset();
}

void headless_backend::present(const unsigned char* frame, const unsigned char* palette) {
    std::memcpy(frame_.data(), frame, frame_.size());
    std::memcpy(palette_.data(), palette, palette_.size());
    ++frames_;
    // Comes after the copy, so a shot asked for since the last frame shows this new one.
    save_shots();
    polls_since_frame_ = 0;
    advance(HEADLESS_FRAME_SECONDS);
}

void headless_backend::poll() {
    fire_due_events();
    // The clock would stand still for a program that polls without drawing, so after enough polls
    // an idle frame moves it on.
    if (++polls_since_frame_ >= HEADLESS_IDLE_POLLS) {
        idle_frame();
    }
}

void headless_backend::wait_for_input() {
    // Time moves before the events are fired, so one that falls due within this step arrives in
    // the same wait.
    idle_frame();
    fire_due_events();
}

void headless_backend::idle_frame() {
    polls_since_frame_ = 0;
    // A program waiting on an unchanged screen still shows its last frame.
    save_shots();
    advance(HEADLESS_FRAME_SECONDS);
}

void headless_backend::warp_mouse(int x, int y) {
    warp_x_ = x;
    warp_y_ = y;
    mouse_moved_to(x, y);
}

void headless_backend::advance(double dt) {
    now_ += dt;
    mix_audio();
    if (quit_requested_at_ >= 0.0) {
        // The quit handler may still be presenting frames or waiting, which brings control back
        // here. Once the grace time is over, the second request ends the program at once.
        if (now_ >= quit_requested_at_ + HEADLESS_QUIT_GRACE_SECONDS) {
            std::fflush(nullptr);
            request_quit();
        }
        return;
    }
    // The last event is taken as the latest, so the script must be sorted by time. An empty script
    // quits once the linger time has passed from 0.
    double last = input_.events.empty() ? 0.0 : input_.events.back().time;
    if (next_event_ >= input_.events.size() && now_ >= last + HEADLESS_LINGER_SECONDS) {
        // Set before request_quit, because the handler can re-enter advance and must then find the
        // quit already under way.
        quit_requested_at_ = now_;
        close_audio();
        request_quit();
    }
}

void headless_backend::fire_due_events() {
    while (next_event_ < input_.events.size() && input_.events[next_event_].time <= now_) {
        // The index moves on before the event fires. A quit handler that polls comes back into
        // this loop and would otherwise fire the same event again.
        const script_event& e = input_.events[next_event_++];
        fire(e);
    }
}

void headless_backend::fire(const script_event& e) {
    switch (e.action) {
        case script_action::key_down:
            if (e.typed) {
                keyboard_press_typed(e.code, e.typed);
            } else {
                keyboard_press(e.code);
            }
            break;
        case script_action::key_up:
            keyboard_release(e.code);
            break;
        case script_action::mouse_move:
            mouse_moved_to(e.x, e.y);
            break;
        case script_action::click:
            mouse_pressed(e.code == MOUSE_RIGHT ? MOUSE_RIGHT : MOUSE_LEFT);
            break;
        case script_action::shot:
            // Only noted here; save_shots writes it at the next presented or idle frame.
            pending_shots_.push_back(e.file);
            break;
        case script_action::quit:
            // As when a window closes: the sound goes with it, at once.
            quit_requested_at_ = now_;
            close_audio();
            request_quit();
            break;
        case script_action::pad_add:
            pad_connected(e.pad);
            break;
        case script_action::pad_remove:
            pad_disconnected(e.pad);
            break;
        case script_action::pad_down:
        case script_action::pad_up:
            // Button and axis events for a pad that is not plugged in are dropped.
            if (pad_is_connected(e.pad)) {
                pad_button_changed(e.pad, static_cast<pad_button>(e.code),
                                   e.action == script_action::pad_down);
            }
            break;
        case script_action::pad_axis:
            if (pad_is_connected(e.pad)) {
                pad_axis_moved(e.pad, static_cast<pad_axis>(e.code), e.value);
            }
            break;
    }
}

void headless_backend::save_shots() {
    for (const std::string& file : pending_shots_) {
        if (!write_frame_ || !write_frame_(file, frame_.data(), palette_.data())) {
            std::fprintf(stderr, "torv: cannot write the frame to %s\n", file.c_str());
        }
    }
    // Failed shots are dropped too: each is reported once and not tried again.
    pending_shots_.clear();
}

bool headless_backend::open_audio(const audio_format& wanted, audio_source* source,
                                  audio_format* obtained) {
    if (!source || wanted.rate <= 0 || wanted.buffer_frames <= 0) {
        return false;
    }
    // Has to come before the new format is stored, since closing mixes the old source up to now at
    // its own rate.
    close_audio();
    audio_format_ = wanted;
    audio_ = source;
    // Counting starts at the present time, so the source is not asked for sound from before it was
    // opened.
    audio_frames_ = audio_frame_at(now_);
    audio_block_.assign(2 * static_cast<std::size_t>(wanted.buffer_frames), 0);
    if (capturing_) {
        // Fills the time before the opening with silence. At a rate of 1000, opening at 0.5
        // seconds gives 500 frames, or 1000 samples.
        captured_.resize(2 * static_cast<std::size_t>(audio_frames_), 0);
    }
    if (obtained) {
        *obtained = wanted;
    }
    return true;
}

void headless_backend::close_audio() {
    if (audio_) {
        mix_audio();
    }
    audio_ = nullptr;
}

// Works from the total time and not from single steps, so rounding errors do not add up.
long long headless_backend::audio_frame_at(double time) const {
    return std::llround(time * audio_capture_rate());
}

int headless_backend::audio_capture_rate() const {
    return audio_format_.rate > 0 ? audio_format_.rate : HEADLESS_SILENT_RATE;
}

void headless_backend::mix_audio() {
    if (!audio_) {
        return;
    }
    const long long due = audio_frame_at(now_);
    while (audio_frames_ < due) {
        // No request exceeds the block's size: with 2500 frames due and a buffer of 1024, the
        // source is asked for 1024, 1024 and 452.
        const int frames =
            static_cast<int>(std::min<long long>(due - audio_frames_, audio_format_.buffer_frames));
        audio_->mix(audio_block_.data(), frames);
        if (capturing_) {
            captured_.insert(captured_.end(), audio_block_.begin(),
                             audio_block_.begin() + 2 * frames);
        }
        audio_frames_ += frames;
    }
}

// Returns a copy, padded with silence up to the current time; the recording itself is left as it
// is.
std::vector<std::int16_t> headless_backend::audio_capture() const {
    std::vector<std::int16_t> sound = captured_;
    const auto until_now = 2 * static_cast<std::size_t>(audio_frame_at(now_));
    if (sound.size() < until_now) {
        sound.resize(until_now, 0);
    }
    return sound;
}
