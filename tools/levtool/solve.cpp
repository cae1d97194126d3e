// levtool solve: can the level be finished? The topology check first, then
// the solver's searches side by side until one finishes the level or the
// time is over. A finish is given with its time; its control script and
// recording are written when asked for.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "commands.h"
#include "editor/solver_workers.h"
#include "editor/topology.h"
#include "level/level.h"

namespace {

// Searches for a way to finish a level by running the separate solver program in several workers.
// The arguments, the replay name and the topology are checked first, because a search can take the
// whole time allowed. The workers then write into a temporary directory while levtool_solve polls
// them and shows progress on standard error. When one finishes the level, the files asked for are
// copied out before that directory is removed. The exit code is 0 only for a finish whose
// requested files were all written.
struct solve_arguments {
    const char* level = nullptr;
    const char* controls = nullptr;
    const char* recording = nullptr;
    double seconds = 60.0;
    int workers = 0;
    bool quiet = false;
};

bool parse(int argc, char** argv, solve_arguments& a) {
    for (int i = 0; i < argc; ++i) {
        // An option that needs a value but stands last falls through to the final branch and is
        // refused.
        const bool value = i + 1 < argc;
        if (std::strcmp(argv[i], "--seconds") == 0 && value) {
            a.seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--controls") == 0 && value) {
            a.controls = argv[++i];
        } else if (std::strcmp(argv[i], "--rec") == 0 && value) {
            a.recording = argv[++i];
        } else if (std::strcmp(argv[i], "--workers") == 0 && value) {
            a.workers = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--quiet") == 0) {
            a.quiet = true;
        } else if (argv[i][0] != '-' && !a.level) {
            a.level = argv[i];
        } else {
            return false;
        }
    }
    // std::atof gives 0 for text that is not a number, so this test refuses such a --seconds as
    // well as zero and negative values.
    return a.level && a.seconds > 0;
}

// Only the first line of the error text is printed, with a pointer to levtool check for the
// location.
bool passes_topology_check(const char* path) {
    std::unique_ptr<level> l(level::read_path(path));
    const topology_result result = find_topology_error(l.get());
    if (result.error == topology_error::none) {
        return true;
    }
    std::printf("%s: %s\n", path, topology_error_lines(result)[0].c_str());
    std::printf("%s: the topology check failed; levtool check tells more\n", path);
    return false;
}

bool copy_file(const std::string& from, const char* to) {
    std::error_code error;
    // The error_code overload reports failure without throwing, so the caller can still remove its
    // work directory. An existing target is overwritten.
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        std::fprintf(stderr, "levtool: cannot write %s\n", to);
        return false;
    }
    return true;
}

void print_progress(const solver_workers& workers) {
    const solver_progress& p = workers.best();
    // Until there is a best attempt to describe, only the elapsed time is shown.
    if (!p.any) {
        std::fprintf(stderr, "levtool: %.0f s\n", workers.elapsed());
        return;
    }
    std::fprintf(stderr, "levtool: %.0f s, food eaten %d of %d, %.1f from the %s\n",
                 workers.elapsed(), p.eaten, p.food_total, p.distance,
                 p.eaten == p.food_total ? "exit" : "nearest food");
}

}  // namespace

int levtool_solve(int argc, char** argv) {
    solve_arguments a;
    if (!parse(argc, argv, a)) {
        return levtool_usage_error(
            "solve takes FILE.lev [--seconds N] [--controls OUT.controls] [--rec OUT.rec] "
            "[--workers N]");
    }
    // Asked for a replay that the game could not show, the search would be
    // in vain.
    if (!levtool_readable(a.level) || (a.recording && !levtool_replay_can_name(a.level)) ||
        !passes_topology_check(a.level)) {
        return 1;
    }
    solver_request request;
    request.solver_program = find_solver_program();
    if (request.solver_program.empty()) {
        std::fprintf(stderr, "levtool: the solver program is not beside levtool\n");
        return 1;
    }
    request.level_file = std::filesystem::absolute(a.level).string();
    request.seconds = a.seconds;
    // Zero means no choice was made; negative numbers and text that std::atoi reads as 0 also get
    // the default.
    request.workers = a.workers > 0 ? a.workers : default_solver_workers();
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal. From then on work holds the real directory name.
    char work[] = "/tmp/levtool-solve-XXXXXX";
    if (!mkdtemp(work)) {
        std::fprintf(stderr, "levtool: cannot make a work directory\n");
        return 1;
    }
    request.work_directory = work;

    solver_workers workers;
    // Stays 1 unless a finish is found and its files are written, so a failed start and a search
    // without a finish both exit with 1.
    int result = 1;
    if (!workers.start(request)) {
        std::fprintf(stderr, "levtool: cannot start %s\n", request.solver_program.c_str());
    } else {
        double shown = 0.0;
        solver_state state;
        while ((state = workers.poll()) == solver_state::running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Polling runs about every 50 ms, but a progress line appears only when at least 5
            // seconds have passed since the last one.
            if (!a.quiet && workers.elapsed() - shown >= 5.0) {
                shown = workers.elapsed();
                print_progress(workers);
            }
        }
        if (state == solver_state::found) {
            std::printf("%s: finished in %s (%d hundredths) after %.1f s with %d searches\n",
                        a.level, finish_time_text(workers.finish_time()).c_str(),
                        workers.finish_time(), workers.elapsed(), workers.workers());
            // An output that was not asked for counts as written. If copying the controls fails,
            // the recording is not tried.
            const bool written = (!a.controls || copy_file(workers.controls_file(), a.controls)) &&
                                 (!a.recording || copy_file(workers.recording_file(), a.recording));
            result = written ? 0 : 1;
        } else if (state == solver_state::none_found) {
            std::printf(
                "%s: found none in %.0f s. That is no proof: the level may still be finished "
                "some other way.\n",
                a.level, a.seconds);
        } else {
            std::fprintf(stderr, "levtool: the solver failed (its messages: %s/*.log)\n", work);
            // Returning here skips the removal below, so the log files named in the message stay
            // for the user to read.
            return 1;
        }
    }
    // The workers' control script and recording are copied above first, as this deletes everything
    // in the work directory.
    std::filesystem::remove_all(work);
    return result;
}
