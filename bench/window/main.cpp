// bench_window: presenting frames in the SDL window backend (8-bit to 32-bit
// expansion, texture upload, scaling to the window). Needs a display;
// scripts/bench runs it under Xvfb when there is none.
//
// The backend paces presents to the display, so the figure is the CPU time
// of the whole process per present, not the time between presents.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/figures.h"
#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"

void add_sound_latency_figure(backend* window);

namespace {

constexpr int FRAME_BYTES = 640 * 480;
constexpr int PRESENTS = 120;  // two seconds of presents per repetition

std::unique_ptr<backend> window;

void present_sdl(benchmark::State& state) {
    std::vector<unsigned char> frame(FRAME_BYTES);
    std::vector<unsigned char> palette(768);
    for (int i = 0; i < 768; i++) {
        palette[i] = static_cast<unsigned char>((i * 37) % 64);
    }
    int n = 0;
    for (auto _ : state) {
        // A different picture each time, so that nothing can be skipped.
        state.PauseTiming();
        for (int i = 0; i < FRAME_BYTES; i += 97) {
            frame[i] = static_cast<unsigned char>(n + i);
        }
        n++;
        state.ResumeTiming();
        window->present(frame.data(), palette.data());
        window->poll();
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    window = open_sdl_backend(error);
    if (!window) {
        std::fprintf(stderr, "bench_window: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    add_frame_copy_figure("frame_copy_window");
    figure f;
    f.unit = figure_unit::microseconds;
    f.against_floor = true;
    add_figure("present_sdl", f, present_sdl)->Iterations(PRESENTS)->MeasureProcessCPUTime();
    add_sound_latency_figure(window.get());
    const int code = run_figures(argc, argv);
    window.reset();
    return code;
}
