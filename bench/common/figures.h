#pragma once
// The benchmark figures and how they are printed.
//
// Every benchmark is one figure. It runs several times (repetitions) and the
// median of its CPU time (the machine may be shared) is printed as one line:
//
//   NAME: MEDIAN UNIT
//   NAME: MEDIAN UNIT (R x floor)     for frame-sized work
//
// where the floor is a plain copy of a 640x480 frame measured in the same
// run (frame_copy, registered first). After the figures come the targets
// and whether each was met.

#include <benchmark/benchmark.h>

#include <string>

enum class figure_unit {
    milliseconds,     // time per iteration
    microseconds,     // time per iteration
    million_per_sec,  // the benchmark's "rate" counter, in millions a second
};

struct figure {
    figure_unit unit = figure_unit::milliseconds;
    const char* rate_name = "";  // for million_per_sec: what is counted ("steps")
    bool against_floor = false;  // print the ratio to the frame copy
    // The target, if any: the figure (or its ratio to the floor, when
    // target_is_ratio) must stay at or below target_max, or reach
    // target_min.
    double target_max = 0.0;
    double target_min = 0.0;
    bool target_is_ratio = false;
};

// Name of the counter a rate figure reads (set with benchmark::Counter::kIsRate).
inline constexpr const char* RATE_COUNTER = "rate";

// Registers a benchmark with its figure. The benchmarks run, and print, in
// the order they are registered.
benchmark::internal::Benchmark* add_figure(const std::string& name, figure f,
                                           void (*function)(benchmark::State&));

// The floor: copying one 640x480 frame row by row, as a present does.
void add_frame_copy_figure(const char* name = "frame_copy");

// Runs the registered benchmarks with the figure reporter; returns the exit code.
int run_figures(int argc, char** argv);
