/*
 * Runs the solver as a child process and turns its output into a state that a caller can poll.
 * start launches one process and hands it the number of threads; poll passes its lines to
 * take_report, which keeps the furthest progress, and once the process has ended sets the state
 * from its exit code. The finish time and the file names are filled in only when poll reaches
 * found, and a new start clears them. The free functions locate the solver, read a script's finish
 * time and format it.
 */
#include "editor/solver_workers.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/child_process.h"

struct solver_workers::search {
    child_process process;
    std::string controls_file;
    std::string recording_file;
    bool done = false;
};

namespace {

bool executable(const std::string& path) {
    return !path.empty() && access(path.c_str(), X_OK) == 0;
}

std::string seconds_argument(double seconds) {
    std::ostringstream out;
    out << seconds;
    return out.str();
}

// Further along: more food eaten, or as much and nearer.
bool further(const solver_progress& a, const solver_progress& b) {
    // The first report beats having none, even with no food eaten.
    if (!b.any) {
        return a.any;
    }
    // Distance counts only between equal amounts of food: 3 eaten at distance 40 is further than 2
    // eaten at distance 1.
    if (a.eaten != b.eaten) {
        return a.eaten > b.eaten;
    }
    return a.distance < b.distance;
}

}  // namespace

solver_workers::solver_workers() = default;

solver_workers::~solver_workers() {
    stop();
}

bool solver_workers::start(const solver_request& request) {
    // A search from an earlier start is ended before its object is dropped, and its results are
    // cleared so that they cannot show up as the new run's.
    stop();
    search_.reset();
    workers_ = 0;
    best_ = solver_progress{};
    finish_time_ = 0;
    controls_file_.clear();
    recording_file_.clear();
    started_ = std::chrono::steady_clock::now();
    auto s = std::make_unique<search>();
    const std::string stem = request.work_directory + "/search";
    s->controls_file = stem + ".controls";
    s->recording_file = stem + ".rec";
    // poll reads the finish time from this file, so one left in the directory by an earlier run
    // must not be mistaken for this run's.
    std::remove(s->controls_file.c_str());
    // A search that has found a run stops at once: any finish answers the
    // question.
    const std::vector<std::string> arguments = {request.level_file,
                                                s->controls_file,
                                                "--rec",
                                                s->recording_file,
                                                "--seconds",
                                                seconds_argument(request.seconds),
                                                "--improve",
                                                "0",
                                                "--seed",
                                                "1",
                                                "--threads",
                                                std::to_string(request.workers),
                                                "--progress"};
    // The search is still held locally here, so a failed start leaves search_ empty and workers_
    // at 0, and poll returns failed without touching a process.
    if (!s->process.start(request.solver_program, arguments, stem + ".log")) {
        state_ = solver_state::failed;
        return false;
    }
    search_ = std::move(s);
    workers_ = request.workers;
    state_ = solver_state::running;
    return true;
}

void solver_workers::take_report(const std::string& line) {
    solver_progress p;
    double seconds = 0.0;
    // "progress 12.5 2 3 7.25" reads as 2 of 3 food eaten at distance 7.25. A line that does not
    // yield all four numbers is ignored; the seconds are read only to get past them.
    if (std::sscanf(line.c_str(), "progress %lf %d %d %lf", &seconds, &p.eaten, &p.food_total,
                    &p.distance) == 4) {
        p.any = true;
        if (further(p, best_)) {
            best_ = p;
        }
    }
}

solver_state solver_workers::poll() {
    // Besides keeping a final result, this guards the dereference below: search_ is set whenever
    // the state is running.
    if (state_ != solver_state::running) {
        return state_;
    }
    search& s = *search_;
    for (const std::string& line : s.process.take_lines()) {
        take_report(line);
    }
    if (!s.process.ended()) {
        return state_;
    }
    // Lines may have arrived between the first read and the end of the process, so they are
    // collected once more.
    for (const std::string& line : s.process.take_lines()) {
        take_report(line);
    }
    s.done = true;
    const int code = s.process.exit_code();
    if (code == 0) {
        finish_time_ = script_finish_time(s.controls_file);
        controls_file_ = s.controls_file;
        recording_file_ = s.recording_file;
        state_ = solver_state::found;
    } else {
        // Exit code 1 is "none found"; anything else is a broken search.
        state_ = code == 1 ? solver_state::none_found : solver_state::failed;
    }
    return state_;
}

void solver_workers::stop() {
    // Without a search there is nothing to stop, so start and the destructor may call this at any
    // time. state_ is left as it is, so the caller has to remember that it stopped the search.
    if (search_) {
        search_->process.stop();
        search_->done = true;
    }
}

double solver_workers::elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

std::string find_solver_program() {
    const std::string here = running_program_directory();
    // The order is the preference: the first candidate that may be executed wins.
    for (const std::string& candidate :
         {here + "/solver", here + "/tools/solver", here + "/../tools/solver"}) {
        if (executable(candidate)) {
            return candidate;
        }
    }
    return "";
}

int script_finish_time(const std::string& controls_file) {
    std::ifstream in(controls_file);
    std::string line;
    while (std::getline(in, line)) {
        int hundredths = 0;
        // "# result: finished 7384" gives 7384, and the first such line ends the reading. A file
        // that cannot be opened yields no lines and so -1.
        if (std::sscanf(line.c_str(), "# result: finished %d", &hundredths) == 1) {
            return hundredths;
        }
    }
    return -1;
}

std::string finish_time_text(int hundredths) {
    char text[32];
    // 7384 hundredths give 7384 / 6000 = 1 minute, 73 % 60 = 13 seconds and 84 hundredths:
    // "1:13:84".
    std::snprintf(text, sizeof text, "%d:%02d:%02d", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

int default_solver_workers() {
    const unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency returns 0 when the number is not known; one worker is used then.
    return n > 0 ? static_cast<int>(n) : 1;
}
