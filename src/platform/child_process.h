#pragma once
// A program run beside this one: its standard output is read line by line
// without waiting, and it can be stopped. Used to run solver searches in
// processes of their own.

#include <string>
#include <vector>

class child_process {
  public:
    child_process() = default;
    ~child_process();
    child_process(const child_process&) = delete;
    child_process& operator=(const child_process&) = delete;

    // Starts the program (a path) with the arguments; its standard error
    // goes to error_file ("" keeps ours). False when it could not start.
    bool start(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& error_file = "");
    // The complete lines written since the last call (without waiting).
    std::vector<std::string> take_lines();
    // True once the program has ended (without waiting); then exit_code()
    // is its exit code (-1 when it was stopped or killed by a signal).
    bool ended();
    int exit_code() const { return exit_code_; }
    // Ends the program if it still runs and waits for it.
    void stop();
    bool running() const { return pid_ > 0 && !ended_; }

  private:
    void read_waiting();

    int pid_ = -1;
    int output_ = -1;
    bool ended_ = false;
    int exit_code_ = -1;
    std::string pending_;
    std::vector<std::string> lines_;
};

// The directory of the running program ("" when unknown), with no final slash.
std::string running_program_directory();
