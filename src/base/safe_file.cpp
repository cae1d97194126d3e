#include "base/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// The saves under way, newest first. No allocation: the fatal path may run
// when memory is gone.
safe_file* pending = nullptr;

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename itself last through a power cut; a failure here does not
// undo the save.
void sync_directory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

// Objects on the stack of a program ending through exit are never
// destroyed, but their memory stays valid while the exit handlers run.
void remove_pending_temporaries() {
    for (safe_file* s = pending; s; s = s->next_) {
        if (!s->temporary_.empty()) {
            ::unlink(s->temporary_.c_str());
        }
    }
    pending = nullptr;
}

safe_file::safe_file(const std::string& path) : path_(path) {
    static const bool handler_installed = std::atexit(remove_pending_temporaries) == 0;
    (void)handler_installed;
    next_ = pending;
    pending = this;

    // What opening the target itself for writing would refuse is refused
    // here too, before anything is made: a directory, or a file the user
    // made read-only (rename would replace it regardless).
    struct stat target;
    if (::stat(path.c_str(), &target) == 0 &&
        (S_ISDIR(target.st_mode) || ::access(path.c_str(), W_OK) != 0)) {
        return;
    }
    const std::string base = directory_of(path) + "/.torv-save-" + std::to_string(::getpid()) + "-";
    // A name starting with a dot, so that directory listings of "*.lev" never
    // show a half-written file.
    for (int attempt = 0; attempt < 100; attempt++) {
        const std::string name = base + std::to_string(attempt);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return;
        }
        struct stat old_file;
        if (::stat(path.c_str(), &old_file) == 0) {
            ::fchmod(fd, old_file.st_mode & 07777);
        }
        file_ = ::fdopen(fd, "wb");
        if (!file_) {
            ::close(fd);
            ::unlink(name.c_str());
            return;
        }
        temporary_ = name;
        return;
    }
}

safe_file::~safe_file() {
    if (file_) {
        std::fclose(file_);
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
    for (safe_file** link = &pending; *link; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            break;
        }
    }
}

bool safe_file::flush_and_close() {
    if (!file_) {
        return false;
    }
    bool ok = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

bool safe_file::commit() {
    if (flush_and_close() && std::rename(temporary_.c_str(), path_.c_str()) == 0) {
        temporary_.clear();
        sync_directory(directory_of(path_));
        return true;
    }
    // Gone at once: the caller usually ends the program next.
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    return false;
}

safe_file::new_file safe_file::commit_new() {
    new_file result = new_file::failed;
    if (flush_and_close()) {
        if (::link(temporary_.c_str(), path_.c_str()) == 0) {
            result = new_file::done;
        } else if (errno == EEXIST) {
            result = new_file::name_taken;
        } else if (::access(path_.c_str(), F_OK) != 0 &&
                   std::rename(temporary_.c_str(), path_.c_str()) == 0) {
            // A file system without hard links: the name was free a moment ago.
            result = new_file::done;
        }
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    if (result == new_file::done) {
        sync_directory(directory_of(path_));
    }
    return result;
}
