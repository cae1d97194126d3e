#pragma once
// Test support: in every test the fatal path throws an exception, and the
// test runs in a fresh scratch directory that holds message.inf (so that
// internal errors carry their real text).

#include <gtest/gtest.h>

#include <exception>
#include <string>

namespace torv_test {

// What end_with_message was given. Fixed buffers: the fatal path may run when no
// memory can be had (a full allocation table).
class fatal_exit : public std::exception {
  public:
    explicit fatal_exit(const char* text, const char* const detail[3]);
    const char* what() const noexcept override { return text_; }

    // The text as end_with_message received it ("message.inf accessed\n" for internal errors).
    const char* text() const { return text_; }
    // Detail i (0..2), or "" when absent.
    const char* detail(int i) const { return detail_[i]; }
    bool has_detail(int i) const { return has_detail_[i]; }
    // The failure's own message: for an internal error shown through
    // message.inf, the message behind that header.
    const char* message() const;

  private:
    char text_[512];
    char detail_[3][512];
    bool has_detail_[3];
};

// The directory the current test runs in (created fresh for each test).
const std::string& scratch_dir();

// The source tree, for fixtures kept in the repository.
std::string source_path(const std::string& relative);

// Writes a file in the current directory (binary).
void write_file(const std::string& name, const std::string& bytes);
// Reads a whole file; fails the test when it cannot be read.
std::string read_file(const std::string& name);

// What a command run through the shell gave: its exit code (-1 when it did
// not exit) and its standard output and error together.
struct command_result {
    int exit_code;
    std::string out;
};
// Runs the command in the current directory (its output goes through
// command.txt there).
command_result run_command(const std::string& command);

}  // namespace torv_test

// Asserts that the statement ends in the fatal path with the given message.
#define EXPECT_FATAL(statement, expected)                                        \
    do {                                                                         \
        bool fatal_thrown_ = false;                                              \
        std::string fatal_got_;                                                  \
        try {                                                                    \
            statement;                                                           \
        } catch (const ::torv_test::fatal_exit& fatal_e_) {                      \
            fatal_thrown_ = true;                                                \
            fatal_got_ = fatal_e_.message();                                     \
        }                                                                        \
        EXPECT_TRUE(fatal_thrown_) << "no fatal error from: " #statement;        \
        if (fatal_thrown_) {                                                     \
            EXPECT_EQ(fatal_got_, std::string(expected)) << "from: " #statement; \
        }                                                                        \
    } while (0)
