/*
 * Registers benchmarks together with a description of how to print them, runs them and turns the
 * results into one line per figure. add_figure fills a table keyed by name, which figure_reporter
 * looks up again when the library hands it a run. The reporter converts each median to seconds,
 * remembers the floor's time for the ratios and keeps the results until Finalize prints targets
 * and cases. The floor must therefore be registered before figures that print a ratio, and
 * registration must be done before run_figures is called.
 */
#include "common/figures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "image/picture.h"

namespace {

std::string& floor_name() {
    static std::string name = "frame_copy";
    return name;
}
constexpr int DEFAULT_REPETITIONS = 7;

std::map<std::string, figure>& figures() {
    static std::map<std::string, figure> table;
    return table;
}

double seconds_per(benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond:
            return 1e-9;
        case benchmark::kMicrosecond:
            return 1e-6;
        case benchmark::kMillisecond:
            return 1e-3;
        case benchmark::kSecond:
            return 1.0;
    }
    return 1.0;
}

// One reported figure with its description copied in, kept so that targets and cases can be
// printed after the last benchmark.
struct result {
    std::string name;
    figure f;
    double seconds = 0.0;  // median time per iteration
    double rate = 0.0;     // median rate counter
    std::string label;     // what the benchmark says about its case
};

// Prints each figure as its median arrives; the floor comes first.
class figure_reporter : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                std::printf("%s: failed: %s\n", run.run_name.function_name.c_str(),
                            run.error_message.c_str());
                failed_ = true;
                continue;
            }
            // With 7 repetitions the library passes 7 iteration runs and then aggregates such as
            // mean and median, of which only the median is reported. A single repetition has no
            // aggregates, so its one run stands in.
            const bool single = run.repetitions <= 1 && run.run_type == Run::RT_Iteration;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (single || median) {
                report(run);
            }
        }
        std::fflush(stdout);
    }

    void Finalize() override {
        print_targets();
        print_notes();
    }
    bool failed() const { return failed_; }

  private:
    void report(const Run& run) {
        result r;
        r.name = run.run_name.function_name;
        // function_name leaves out argument and repetition suffixes, so it matches the key used by
        // add_figure. An unknown name keeps the default figure, printed in milliseconds.
        auto known = figures().find(r.name);
        if (known != figures().end()) {
            r.f = known->second;
        }
        // A figure timed by hand (a latency, say) is wall time, not CPU time.
        const bool timed_by_hand = run.run_name.time_type == "manual_time";
        const double adjusted =
            timed_by_hand ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
        // The library gives the time in the benchmark's own unit, so 2.5 with kMillisecond becomes
        // 0.0025 s. The unit printed is chosen separately by the figure.
        r.seconds = adjusted * seconds_per(run.time_unit);
        auto counter = run.counters.find(RATE_COUNTER);
        if (counter != run.counters.end()) {
            r.rate = counter->second.value;
        }
        r.label = run.report_label;
        // Set before print, so ratios appear from this figure on. Targets are worked out at the
        // end and use the last floor time.
        if (r.name == floor_name()) {
            floor_seconds_ = r.seconds;
        }
        print(r);
        results_.push_back(r);
    }

    double ratio(const result& r) const {
        return floor_seconds_ > 0.0 ? r.seconds / floor_seconds_ : 0.0;
    }

    void print(const result& r) const {
        switch (r.f.unit) {
            case figure_unit::milliseconds:
                std::printf("%s: %.3f ms", r.name.c_str(), r.seconds * 1e3);
                break;
            case figure_unit::microseconds:
                std::printf("%s: %.2f us", r.name.c_str(), r.seconds * 1e6);
                break;
            case figure_unit::million_per_sec:
                std::printf("%s: %.3f M %s/s", r.name.c_str(), r.rate * 1e-6, r.f.rate_name);
                break;
        }
        if (r.f.against_floor && floor_seconds_ > 0.0) {
            std::printf(" (%.2f x floor)", ratio(r));
        }
        std::printf("\n");
    }

    // Gives the figure in the unit its target is written in, so 0.042 s is compared as 42 for a
    // milliseconds figure.
    double value_for_target(const result& r) const {
        if (r.f.target_is_ratio) {
            return ratio(r);
        }
        switch (r.f.unit) {
            case figure_unit::milliseconds:
                return r.seconds * 1e3;
            case figure_unit::microseconds:
                return r.seconds * 1e6;
            case figure_unit::million_per_sec:
                return r.rate * 1e-6;
        }
        return 0.0;
    }

    // Targets and cases go to the file named by TORV_BENCH_NOTES when it is
    // set (scripts/bench prints them after all figures), else to stdout.
    static void note(const char* section, bool& header, const std::string& line) {
        if (const char* file = std::getenv("TORV_BENCH_NOTES")) {
            if (std::FILE* f = std::fopen(file, "a")) {
                // The file is shared by both sections and opened for append, so each line carries
                // its section name instead of standing under a heading.
                std::fprintf(f, "%s %s\n", section, line.c_str());
                std::fclose(f);
            }
            return;
        }
        // The caller's flag makes the heading appear once, before the first line, and not at all
        // for an empty section.
        if (!header) {
            std::printf("%s:\n", section);
            header = true;
        }
        std::printf("  %s\n", line.c_str());
    }

    void print_targets() const {
        bool header = false;
        for (const result& r : results_) {
            // Zero means no target, so a limit of exactly 0 cannot be expressed.
            if (r.f.target_max <= 0.0 && r.f.target_min <= 0.0) {
                continue;
            }
            const double v = value_for_target(r);
            // target_max wins if both limits are set. With target_max 50 and a median of 42 ms the
            // line ends in "<= 50 ms: met"; with only target_min 2 on a rate it shows ">= 2 M/s".
            const bool at_most = r.f.target_max > 0.0;
            const double limit = at_most ? r.f.target_max : r.f.target_min;
            const bool met = at_most ? v <= limit : v >= limit;
            const char* unit = r.f.target_is_ratio                     ? "x floor"
                               : r.f.unit == figure_unit::milliseconds ? "ms"
                               : r.f.unit == figure_unit::microseconds ? "us"
                                                                       : "M/s";
            char line[200];
            std::snprintf(line, sizeof line, "%s %s %g %s: %s", r.name.c_str(),
                          at_most ? "<=" : ">=", limit, unit, met ? "met" : "MISSED");
            note("targets", header, line);
        }
        std::fflush(stdout);
    }

    void print_notes() const {
        bool header = false;
        for (const result& r : results_) {
            if (r.label.empty()) {
                continue;
            }
            note("cases", header, r.name + ": " + r.label);
        }
        std::fflush(stdout);
    }

    std::vector<result> results_;
    double floor_seconds_ = 0.0;
    bool failed_ = false;
};

// The two frames of the floor benchmark.
struct frame_pair {
    picture source{640, 480};
    picture target{640, 480};
};

void frame_copy(benchmark::State& state) {
    auto frames = std::make_unique<frame_pair>();
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            frames->source.put_pixel(x, y, static_cast<unsigned char>(x * 7 + y * 3));
        }
    }
    for (auto _ : state) {
        for (int y = 0; y < 480; y++) {
            std::memcpy(frames->target.row_pointer(y), frames->source.row_pointer(y), 640);
        }
        // Makes the compiler treat the copied bytes as read, so it cannot drop the copies from the
        // timed loop.
        benchmark::ClobberMemory();
    }
}

// Compares only the start of each argument, so "--benchmark_repetitions=3" matches too. The
// program name in argv[0] is skipped.
bool has_flag(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; i++) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

benchmark::internal::Benchmark* add_figure(const std::string& name, figure f,
                                           void (*function)(benchmark::State&)) {
    figures()[name] = f;
    return benchmark::RegisterBenchmark(name.c_str(), function);
}

void add_frame_copy_figure(const char* name) {
    figure f;
    f.unit = figure_unit::microseconds;
    floor_name() = name;
    add_figure(name, f, frame_copy);
}

// Returns 2 for unrecognised arguments, 1 if a benchmark reported an error, else 0. A missed
// target does not change the code.
int run_figures(int argc, char** argv) {
    // Repeated runs by default, so that every figure is a median.
    std::vector<char*> args(argv, argv + argc);
    // args will hold a pointer into this string, so it must outlive the calls that read args.
    std::string repetitions = "--benchmark_repetitions=" + std::to_string(DEFAULT_REPETITIONS);
    if (!has_flag(argc, argv, "--benchmark_repetitions")) {
        args.push_back(repetitions.data());
    }
    int count = static_cast<int>(args.size());
    // Initialize takes out the flags it knows and lowers count, so whatever is left beyond the
    // program name is unrecognised.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 2;
    }
    figure_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
