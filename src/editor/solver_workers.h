#pragma once
// "Can this level be finished?": the solver program searches a level file
// with independent searches on worker threads, each with its own seed. The
// first that finishes the level wins and the others stop; when the time is
// over without one, none was found (which proves nothing). The progress
// shown is the best any search has reached.
//
// The searches run in a process of their own, not in the editor's: the
// game's fatal checks end the program, which the solver turns into the end
// of one branch of its search, and Esc stops the searches at once.

#include <chrono>
#include <memory>
#include <string>

class child_process;

struct solver_request {
    std::string solver_program;  // the path of the solver
    std::string level_file;
    double seconds = 60.0;
    int workers = 1;
    // Where the searches write their scripts and recordings.
    std::string work_directory;
};

// Distances from this on mean the solver sees no way through the air.
inline constexpr double SOLVER_NO_WAY = 1e5;

struct solver_progress {
    bool any = false;  // a search has reported
    int eaten = 0;
    int food_total = 0;
    double distance = 0.0;  // to the nearest food left, or to the exit
};

enum class solver_state { running, found, none_found, failed };

class solver_workers {
  public:
    solver_workers();
    ~solver_workers();
    solver_workers(const solver_workers&) = delete;
    solver_workers& operator=(const solver_workers&) = delete;

    // False when no search could be started.
    bool start(const solver_request& request);
    // Reads what the searches reported, without waiting.
    solver_state poll();
    // Stops every search still running.
    void stop();

    double elapsed() const;
    const solver_progress& best() const { return best_; }
    int workers() const { return workers_; }

    // Once found: the finish time in hundredths, and the winner's files.
    int finish_time() const { return finish_time_; }
    const std::string& controls_file() const { return controls_file_; }
    const std::string& recording_file() const { return recording_file_; }

  private:
    struct search;
    void take_report(const std::string& line);

    std::unique_ptr<search> search_;
    int workers_ = 0;
    std::chrono::steady_clock::time_point started_;
    solver_progress best_;
    solver_state state_ = solver_state::failed;
    int finish_time_ = 0;
    std::string controls_file_;
    std::string recording_file_;
};

// The solver next to the running program (or in its tools/ directory), or
// "" when there is none.
std::string find_solver_program();

// The finish time a solver's script names in its header, or -1.
int script_finish_time(const std::string& controls_file);

// Hundredths as the game shows times: "1:02:35" (minutes:seconds:hundredths).
std::string finish_time_text(int hundredths);

// The processors to use: every core the machine has.
int default_solver_workers();
