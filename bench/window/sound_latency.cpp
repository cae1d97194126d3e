// The sound's latency through the window backend's audio device: from a
// request (as a sound hook makes it) to the end of the device buffer that
// first carries it, that is the time until the request is mixed plus one
// buffer's length. Whatever the sound system adds behind the device comes
// on top. SDL_AUDIODRIVER chooses the driver ("dummy" when unset, which
// takes buffers at the rate of a real device).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "common/figures.h"
#include "platform/backend.h"
#include "sound/sound_commands.h"
#include "sound/synthesiser.h"

namespace {

constexpr audio_format BEST_QUALITY{48000, 256};

double seconds_now() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// Mixes as the game's sound does, noting when a request was taken.
class timed_source : public audio_source {
  public:
    timed_source() : synth_(BEST_QUALITY.rate) {}
    void mix(std::int16_t* stereo, int frames) override {
        const bool waiting = pending_.load(std::memory_order_acquire);
        queue_.apply_all(synth_);
        synth_.render(stereo, frames);
        if (waiting) {
            mixed_at_.store(seconds_now(), std::memory_order_release);
            pending_.store(false, std::memory_order_release);
        }
    }
    void request(double* sent_at) {
        mixed_at_.store(0.0);
        *sent_at = seconds_now();
        queue_.push({sound_request::event, SOUND_IMPACT, 0.5, false});
        pending_.store(true, std::memory_order_release);
    }
    double mixed_at() const { return mixed_at_.load(std::memory_order_acquire); }

  private:
    synthesiser synth_;
    sound_command_queue queue_;
    std::atomic<bool> pending_{false};
    std::atomic<double> mixed_at_{0.0};
};

backend* audio_backend = nullptr;

void sound_latency(benchmark::State& state) {
    timed_source source;
    audio_format obtained;
    if (!audio_backend->open_audio(BEST_QUALITY, &source, &obtained)) {
        state.SkipWithError("no audio device");
        return;
    }
    const double buffer_seconds = static_cast<double>(obtained.buffer_frames) / obtained.rate;
    for (auto _ : state) {
        // Requests come at any moment of the device's cycle.
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + std::rand() % 9000));
        double sent_at = 0.0;
        source.request(&sent_at);
        while (source.mixed_at() == 0.0) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        state.SetIterationTime(source.mixed_at() - sent_at + buffer_seconds);
    }
    audio_backend->close_audio();
    state.SetLabel(std::to_string(obtained.rate) + " Hz, " +
                   std::to_string(obtained.buffer_frames) + " frames a buffer");
}

}  // namespace

void add_sound_latency_figure(backend* window) {
    audio_backend = window;
    if (!std::getenv("SDL_AUDIODRIVER")) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    figure f;
    f.unit = figure_unit::milliseconds;
    f.target_max = 30.0;
    add_figure("sound_latency", f, sound_latency)->Iterations(50)->UseManualTime();
}
