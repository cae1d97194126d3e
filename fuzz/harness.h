#pragma once
// The robustness harness: runs one input through one file reader of the
// program with the fatal path turned into an exception, so that a refused
// input comes back as "rejected" instead of ending the process.
//
// The same entries serve the libFuzzer targets (fuzz_main.cpp) and the
// replay test of the ordinary test suite (tests/robustness/).
//
// Beyond what the sanitizers see, every run checks that the reader leaves no
// block of the tracked allocator and no file handle behind, and the entries
// check properties of what they loaded (round trips through the writers,
// structure of the converted data). A broken property is a finding.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace torv_fuzz {

enum class outcome { accepted, rejected };

// One reader under test. `run` feeds the input to the reader and returns
// normally when it was accepted (a refusal arrives as an exception from the
// fatal path). `cleanup` forgets global state the reader keeps on purpose
// (the archive directory, the graphics-set table of the internal levels),
// after the file handles were checked and before the allocations are.
struct target {
    const char* name;
    void (*run)(const std::uint8_t* data, std::size_t size);
    void (*cleanup)();
};

// The targets, by name; null when there is none of that name.
const target* find_target(const std::string& name);
// All targets, ended by an entry with a null name.
const target* all_targets();

// A broken property or a leak: carries the description.
class finding : public std::exception {
  public:
    explicit finding(const std::string& what) : what_(what) {}
    const char* what() const noexcept override { return what_.c_str(); }

  private:
    std::string what_;
};

// What the fatal path throws while a run is under way.
class refusal : public std::exception {
  public:
    explicit refusal(const char* text) noexcept;
    const char* what() const noexcept override { return text_; }

  private:
    char text_[600];
};

// Runs a step that may end in the fatal path; false when it did. For steps
// after a successful load whose refusal is not the reader's (a writer's own
// checks).
void note_refusal(const refusal& r);
template <class F>
bool completes(F step) {
    try {
        step();
    } catch (const refusal& r) {
        note_refusal(r);
        return false;
    }
    return true;
}

// Reports a finding from inside an entry.
[[noreturn]] void report(const std::string& what);
// Reports a finding unless the condition holds.
void check(bool condition, const char* what);

// Makes the working directories below `base` (which must exist) and changes
// into base/work. Layout: work/ with files.inf, lev/, lgr/ and rec/ (the program's
// current directory), and files/ beside it (what archive_open reads in development
// mode). Later calls with the same base do nothing.
void prepare(const std::string& base);

// Runs the input through the target. Throws `finding` on a broken property,
// a leaked allocation or a leaked file handle.
outcome run(const target& t, const std::uint8_t* data, std::size_t size);

// The message of the fatal path from the last rejected run ("" otherwise).
const char* last_message();

// Findings already reported and routed (parts of their messages). The fuzz
// programs load them so that a campaign gets past them; the replay test has
// none.
void add_known_finding(const std::string& part);
bool is_known_finding(const std::string& what);

// Helpers for entries ---------------------------------------------------------

// Writes bytes to a file (path relative to the work directory).
void write_file(const std::string& path, const std::uint8_t* data, std::size_t size);
// Reads a whole file; reports a finding when it cannot.
std::string read_file(const std::string& path);

// Makes archive_open read loose files from ../files (development mode).
void use_development_archive();

}  // namespace torv_fuzz
