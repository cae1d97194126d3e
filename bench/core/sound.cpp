// The sound: the processor time to mix one second of riding (two engines
// revving, the suspension, an impact twice a second), as a device would
// pull it, 256 frames at a time at 48 kHz, with the requests of 60 frames.
// 20 ms per second of sound is 2 % of one core.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "common/figures.h"
#include "sound/sound_commands.h"
#include "sound/synthesiser.h"

namespace {

constexpr int RATE = 48000;
constexpr int BLOCK = 256;
constexpr int FRAMES_PER_SECOND = 60;

void send_frame_requests(sound_command_queue& queue, int frame) {
    const double engine = 1.2 + 0.7 * (frame % FRAMES_PER_SECOND) / FRAMES_PER_SECOND;
    queue.push({sound_request::engine, 0, engine, true});
    queue.push({sound_request::engine, 1, engine * 0.9, frame % 2 == 0});
    queue.push({sound_request::suspension, 0, 0.1 + 0.05 * (frame % 7), false});
    if (frame % 30 == 0) {
        queue.push({sound_request::event, SOUND_IMPACT, 0.6, false});
    }
}

void sound_mix_second(benchmark::State& state) {
    synthesiser synth(RATE);
    sound_command_queue queue;
    queue.push({sound_request::start_engine, 0, 0.0, false});
    queue.push({sound_request::start_engine, 1, 0.0, false});
    std::vector<std::int16_t> block(2 * BLOCK);
    int frame = 0;
    for (auto _ : state) {
        // The game's frames come as the sound is pulled.
        int next_frame_at = 0;
        for (int mixed = 0; mixed < RATE; mixed += BLOCK) {
            while (next_frame_at < mixed + BLOCK && next_frame_at < RATE) {
                send_frame_requests(queue, frame++);
                next_frame_at += RATE / FRAMES_PER_SECOND;
            }
            queue.apply_all(synth);
            synth.render(block.data(), BLOCK);
        }
        benchmark::DoNotOptimize(block.data());
    }
}

}  // namespace

void add_sound_figures() {
    figure f;
    f.unit = figure_unit::milliseconds;
    f.target_max = 20.0;
    add_figure("sound_mix_second", f, sound_mix_second);
}
