// A failure before the game's screen is up ends in text mode: the message,
// "Press a key!", and a wait for that key only when a person sits at a
// terminal. Started by a launcher (no terminal), the program ends at once.

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

const std::string GAME_PROGRAM = std::string(TORV_BINARY_DIR) + "/game/torv";

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// A game directory whose archive is damaged: the start fails at once.
void make_broken_game_dir() {
    torv_test::write_file("torv.res", "not an archive");
    for (const char* d : {"lev", "rec", "lgr"}) {
        fs::create_directories(d);
    }
    torv_test::write_file("session.txt", "at 5 quit\n");
}

// Reads what the terminal shows until the text appears or the time is up.
bool read_until(int terminal, const std::string& text, double seconds, std::string& shown) {
    const auto start = clock_type::now();
    while (shown.find(text) == std::string::npos && seconds_since(start) < seconds) {
        pollfd p = {terminal, POLLIN, 0};
        if (::poll(&p, 1, 50) == 1) {
            char buffer[256];
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            shown.append(buffer, static_cast<std::size_t>(n));
        }
    }
    return shown.find(text) != std::string::npos;
}

// The exit code once the program ends, or -1 when it has not ended in time.
int exit_code_within(pid_t pid, double seconds) {
    const auto start = clock_type::now();
    do {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        ::usleep(10000);
    } while (seconds_since(start) < seconds);
    return -1;
}

TEST(TextModeFailure, EndsAtOnceWithoutATerminal) {
    make_broken_game_dir();
    // Standard input a pipe that stays open and silent, as a launcher's may.
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const auto start = clock_type::now();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(input[0], 0);
        ::close(input[1]);
        std::freopen("out.txt", "w", stdout);
        ::dup2(1, 2);
        ::execl(GAME_PROGRAM.c_str(), GAME_PROGRAM.c_str(), "--headless", "--script", "session.txt",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    const int code = exit_code_within(pid, 3.0);
    if (code == -1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    ::close(input[1]);
    EXPECT_EQ(code, 0) << "it waited for a key no one can press";
    EXPECT_LT(seconds_since(start), 3.0);
    const std::string output = torv_test::read_file("out.txt");
    EXPECT_NE(output.find("Press a key!"), std::string::npos) << output;
}

TEST(TextModeFailure, WaitsForAKeyAtATerminal) {
    make_broken_game_dir();
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execl(GAME_PROGRAM.c_str(), GAME_PROGRAM.c_str(), "--headless", "--script", "session.txt",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string shown;
    EXPECT_TRUE(read_until(terminal, "Press a key!", 5.0, shown)) << shown;
    EXPECT_EQ(exit_code_within(pid, 0.5), -1) << "it did not wait: " << shown;
    ASSERT_EQ(::write(terminal, "\n", 1), 1);
    const int code = exit_code_within(pid, 3.0);
    if (code == -1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    EXPECT_EQ(code, 0) << "the key did not end it: " << shown;
    ::close(terminal);
}

}  // namespace
