#pragma once
// Helpers of the safety tests: a game directory nested a few levels inside
// the test's scratch directory (so that names climbing out of it land in
// places the test can see), snapshots of directory trees, a file size limit
// that makes writes stop part way, and a watch on the directories outside
// the game that reports any file opened or made there.

#include <sys/resource.h>

#include <csignal>
#include <map>
#include <string>
#include <vector>

namespace safety {

// Every file (with its bytes) and directory under a root, by relative path.
using tree = std::map<std::string, std::string>;
tree snapshot(const std::string& root);
// The differences between two snapshots, one line each ("" when equal).
std::string differences(const tree& before, const tree& after);

// <scratch>/a/b/game, the current directory while the test runs, beside
// <scratch>/a/b/files, the development directory of loose archive files.
// Both hold message.inf, so internal checks carry their own text.
struct game_layout {
    std::string scratch;  // absolute
    std::string game;     // absolute
    std::string files;    // absolute
};
game_layout enter_game_dir();

// Limits the size of every file this process writes for the length of a
// scope; a write beyond it fails (SIGXFSZ is ignored) as on a full disk.
class file_size_limit {
  public:
    explicit file_size_limit(rlim_t bytes);
    ~file_size_limit();
    file_size_limit(const file_size_limit&) = delete;
    file_size_limit& operator=(const file_size_limit&) = delete;

  private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

// Runs f in a child process whose writes stop at `bytes` with the default
// SIGXFSZ action, so that the child dies in the middle of the write as at a
// crash or power cut. True when the child was killed by that signal.
bool killed_while_writing(rlim_t bytes, void (*f)(void*), void* data);

// Reports every open, creation, change or removal of a file in the watched
// directories and of the watched files, except for the entries named in
// `allowed` (the game's own directories seen from their parent).
class outside_watch {
  public:
    outside_watch();
    ~outside_watch();
    outside_watch(const outside_watch&) = delete;
    outside_watch& operator=(const outside_watch&) = delete;

    void watch_directory(const std::string& dir, std::vector<std::string> allowed = {});
    void watch_file(const std::string& file);
    // What happened since the last call, one line per event.
    std::vector<std::string> events();

  private:
    struct watched {
        int wd;
        std::string path;
        std::vector<std::string> allowed;
    };
    int fd_ = -1;
    std::vector<watched> watches_;
};

// Files in /tmp named by one stem of exactly `length` characters in all
// (such as "/tmp/t3a9") and each of the extensions, made fresh, so that an
// absolute name of that length can name them. Removed by the destructor.
class tmp_sentinel {
  public:
    tmp_sentinel(int length, const std::vector<std::string>& extensions, const std::string& bytes);
    ~tmp_sentinel();
    tmp_sentinel(const tmp_sentinel&) = delete;
    tmp_sentinel& operator=(const tmp_sentinel&) = delete;
    const std::string& stem() const { return stem_; }
    const std::vector<std::string>& paths() const { return paths_; }

  private:
    std::string stem_;
    std::vector<std::string> paths_;
};

// The bytes of a file, or "<missing>".
std::string file_bytes(const std::string& path);

}  // namespace safety
