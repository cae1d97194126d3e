/*
 * Runs a program through fork and execv and collects its standard output over a pipe. start sets
 * up the pipe, and take_lines and ended both drain it through read_waiting, which never blocks
 * because the read end is non-blocking. Bytes gather in pending_ until a newline completes a line,
 * which then moves to lines_. The child is waited for once, in ended or in stop, and ended_
 * records that.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

child_process::~child_process() {
    stop();
}

bool child_process::start(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& error_file) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        return false;
    }
    // Everything the child needs is prepared before fork: after it only
    // async-signal-safe calls are allowed.
    std::vector<char*> argv;
    // argv points into the caller's strings, which live until this call returns; the child works
    // on its own copy of them.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const int error_fd =
        error_file.empty() ? -1 : open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        if (error_fd >= 0) {
            close(error_fd);
        }
        return false;
    }
    if (pid == 0) {
        dup2(pipe_ends[1], STDOUT_FILENO);
        if (error_fd >= 0) {
            dup2(error_fd, STDERR_FILENO);
        }
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        execv(program.c_str(), argv.data());
        // A failed execv shows up later as exit code 127, since start has already returned true.
        // _exit skips the parent's exit handlers and its copied stdio buffers.
        _exit(127);
    }
    // While the parent held this write end open, read would never report the end of the output.
    close(pipe_ends[1]);
    if (error_fd >= 0) {
        close(error_fd);
    }
    fcntl(pipe_ends[0], F_SETFL, fcntl(pipe_ends[0], F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    output_ = pipe_ends[0];
    ended_ = false;
    exit_code_ = -1;
    return true;
}

void child_process::read_waiting() {
    if (output_ < 0) {
        return;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(output_, buffer, sizeof buffer);
        if (n > 0) {
            pending_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n == 0) {
            close(output_);
            output_ = -1;
        }
        // Reached at the end of the output, or when nothing is waiting just now; in the second
        // case the pipe stays open for the next call.
        break;
    }
    std::size_t end;
    // After "ab\ncd" the line "ab" is handed on and "cd" stays in pending_ until its newline
    // comes.
    while ((end = pending_.find('\n')) != std::string::npos) {
        lines_.push_back(pending_.substr(0, end));
        pending_.erase(0, end + 1);
    }
}

std::vector<std::string> child_process::take_lines() {
    read_waiting();
    std::vector<std::string> taken;
    taken.swap(lines_);
    return taken;
}

bool child_process::ended() {
    // Once the child has been waited for, its pid may belong to another process, so it is not
    // asked about again.
    if (pid_ <= 0 || ended_) {
        return ended_;
    }
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        ended_ = true;
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Picks up what the child wrote just before it ended.
        read_waiting();
    }
    return ended_;
}

void child_process::stop() {
    // ended() is asked first so that a child that finished by itself keeps its real exit code and
    // its last lines.
    if (pid_ > 0 && !ended()) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        ended_ = true;
        exit_code_ = -1;
    }
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
}

std::string running_program_directory() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return "";
    }
    // readlink does not add a NUL; the size passed above leaves one byte for it.
    path[n] = 0;
    std::string p(path);
    const std::size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? "" : p.substr(0, slash);
}
