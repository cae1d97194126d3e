/*
 * Lets a test see which files the code under it touched, and what is left when a write stops part
 * way. A test compares two snapshot() maps with differences(), or sets up an outside_watch before
 * the action and reads events() after it. Both ways of cutting writes short use RLIMIT_FSIZE and
 * differ in the SIGXFSZ action: file_size_limit ignores the signal in this process, while
 * killed_while_writing() lets it kill a forked child. The current directory, the limit and the
 * signal action belong to the whole process, not to one thread.
 */
#include "safety_fixture.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "support/fatal_test.h"

namespace safety {

namespace fs = std::filesystem;

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "<missing>";
    }
    std::ostringstream s;
    // For an empty file this inserts nothing and sets failbit on s, which does no harm: the result
    // is "", distinct from "<missing>".
    s << in.rdbuf();
    return s.str();
}

tree snapshot(const std::string& root) {
    tree t;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(e.path(), root).string();
        // Keys are relative to root, so snapshots of two different roots can be compared too. The
        // "<directory>" mark makes a file that was replaced by a directory show up as changed.
        t[name] = e.is_directory() ? "<directory>" : file_bytes(e.path().string());
    }
    return t;
}

std::string differences(const tree& before, const tree& after) {
    std::string out;
    for (const auto& [name, bytes] : before) {
        const auto found = after.find(name);
        if (found == after.end()) {
            out += "removed: " + name + "\n";
        } else if (found->second != bytes) {
            // The bytes decide, not the sizes, so a rewrite of equal length is reported as well,
            // for example "(5 -> 5 bytes)".
            out += "changed: " + name + " (" + std::to_string(bytes.size()) + " -> " +
                   std::to_string(found->second.size()) + " bytes)\n";
        }
    }
    for (const auto& [name, bytes] : after) {
        if (!before.count(name)) {
            out += "new: " + name + " (" + std::to_string(bytes.size()) + " bytes)\n";
        }
    }
    return out;
}

game_layout enter_game_dir() {
    game_layout l;
    l.scratch = torv_test::scratch_dir();
    l.game = l.scratch + "/a/b/game";
    l.files = l.scratch + "/a/b/files";
    fs::create_directories(l.game);
    fs::create_directories(l.files);
    // Must come before the write below, whose relative name is meant to land in the game
    // directory.
    fs::current_path(l.game);
    torv_test::write_file("message.inf", "");
    return l;
}

file_size_limit::file_size_limit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    // The signal is ignored before the limit drops. With the default action, the first write past
    // the limit would kill the test process instead of failing with EFBIG.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the soft
    // one again without privileges.
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
}

file_size_limit::~file_size_limit() {
    // The reverse order of the constructor: the limit is lifted while SIGXFSZ is still ignored.
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
}

bool killed_while_writing(rlim_t bytes, void (*f)(void*), void* data) {
    const pid_t child = ::fork();
    if (child == 0) {
        // A child inherits ignored signals, so the default action is set explicitly; otherwise a
        // file_size_limit alive in the parent would keep the child from dying.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limited;
        getrlimit(RLIMIT_FSIZE, &limited);
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
        // An exception from f must not unwind into the test runner copied by fork. It counts as
        // "not killed", and _exit leaves without atexit handlers or a second flush of the parent's
        // stdio buffers.
        try {
            f(data);
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Death by another signal, or a write that fits within the limit, gives false.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

namespace {

constexpr std::uint32_t WATCHED_EVENTS = IN_OPEN | IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_DELETE |
                                         IN_DELETE_SELF | IN_MOVED_FROM | IN_MOVED_TO |
                                         IN_MOVE_SELF;

std::string event_names(std::uint32_t mask) {
    std::string s;
    // Bits without an entry, such as IN_ISDIR, add nothing to the text. Several set bits are
    // joined with "+".
    const std::pair<std::uint32_t, const char*> names[] = {
        {IN_OPEN, "open"},       {IN_CREATE, "create"}, {IN_MODIFY, "modify"},
        {IN_ATTRIB, "attrib"},   {IN_DELETE, "delete"}, {IN_DELETE_SELF, "delete"},
        {IN_MOVED_FROM, "move"}, {IN_MOVED_TO, "move"}, {IN_MOVE_SELF, "move"}};
    for (const auto& [bit, name] : names) {
        if (mask & bit) {
            s += std::string(s.empty() ? "" : "+") + name;
        }
    }
    return s;
}

}  // namespace

// IN_NONBLOCK lets events() stop once the queue is drained instead of waiting for more.
outside_watch::outside_watch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << "inotify is not available";
}

outside_watch::~outside_watch() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void outside_watch::watch_directory(const std::string& dir, std::vector<std::string> allowed) {
    // inotify does not descend into subdirectories: each directory of interest needs its own call.
    // Opens by the test itself count too, so a snapshot of a watched directory leaves events
    // behind.
    const int wd = inotify_add_watch(fd_, dir.c_str(), WATCHED_EVENTS);
    EXPECT_GE(wd, 0) << "cannot watch " << dir;
    watches_.push_back({wd, dir, std::move(allowed)});
}

void outside_watch::watch_file(const std::string& file) {
    const int wd = inotify_add_watch(fd_, file.c_str(), WATCHED_EVENTS);
    EXPECT_GE(wd, 0) << "cannot watch " << file;
    watches_.push_back({wd, file, {}});
}

std::vector<std::string> outside_watch::events() {
    std::vector<std::string> seen;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // Records vary in length: the name follows the fixed part and e->len includes its
            // padding. The step is taken here so that the continue statements below cannot stall
            // the loop.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            // Events on a watched file, or on a watched directory itself, carry no name.
            const std::string name = e->len ? e->name : "";
            const auto w = std::find_if(watches_.begin(), watches_.end(),
                                        [&](const watched& x) { return x.wd == e->wd; });
            // Drops notices nobody asked for, such as IN_IGNORED, which the kernel sends when a
            // watch ends.
            if (w == watches_.end() || (e->mask & WATCHED_EVENTS) == 0) {
                continue;
            }
            if (std::find(w->allowed.begin(), w->allowed.end(), name) != w->allowed.end()) {
                continue;
            }
            // A file x created in a watched /s/a reads "create /s/a/x"; a change to a watched file
            // /s/f reads "modify /s/f".
            seen.push_back(event_names(e->mask) + " " + w->path + (name.empty() ? "" : "/") + name);
        }
    }
    return seen;
}

tmp_sentinel::tmp_sentinel(int length, const std::vector<std::string>& extensions,
                           const std::string& bytes) {
    // Seeding from the process id gives test processes running side by side different stems.
    std::mt19937 random(static_cast<unsigned>(::getpid()) * 7919u + 17u);
    const char* letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 1000 && paths_.empty(); ++attempt) {
        std::string stem = "/tmp/";
        // The five characters of "/tmp/" count towards length: 9 leaves room for four random ones.
        while (static_cast<int>(stem.size()) < length) {
            stem += letters[random() % 36];
        }
        for (const std::string& extension : extensions) {
            const std::string path = stem + extension;
            // O_EXCL refuses a name that already exists, so a stranger's file is neither
            // overwritten nor later removed by the destructor.
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0) {
                break;
            }
            const bool written =
                ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
            ::close(fd);
            EXPECT_TRUE(written);
            paths_.push_back(path);
        }
        // All extensions must exist under one stem. If one is taken, the files made so far are
        // removed and the next attempt draws a new stem.
        if (paths_.size() != extensions.size()) {
            for (const std::string& made : paths_) {
                ::unlink(made.c_str());
            }
            paths_.clear();
            continue;
        }
        stem_ = stem;
    }
    EXPECT_FALSE(paths_.empty()) << "cannot make files in /tmp";
}

tmp_sentinel::~tmp_sentinel() {
    for (const std::string& made : paths_) {
        ::unlink(made.c_str());
    }
}

}  // namespace safety
