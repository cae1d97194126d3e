/*
 * Replaces a file in one step, so that the old contents stay in place until the new ones are
 * complete. The constructor opens a temporary file in the target's own directory, since rename
 * cannot cross file systems. commit() flushes, syncs and closes it, then renames it over the
 * target; without a successful commit the destructor deletes it.
 */
#include "platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

safe_file::safe_file(const std::string& path) : path_(path) {
    const std::string base = directory_of(path) + "/.torv-save-" + std::to_string(::getpid()) + "-";
    // A name starting with a dot, so that directory listings of "*.lev" never
    // show a half-written file.
    for (int attempt = 0; attempt < 100; attempt++) {
        const std::string name = base + std::to_string(attempt);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        // A taken name leads to the next number; any other error leaves file_ null, which commit()
        // reports as false.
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
}

bool safe_file::commit() {
    if (!file_) {
        return false;
    }
    bool ok = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    // The call stands before ok so that the file is closed even after a failed flush.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (ok && std::rename(temporary_.c_str(), path_.c_str()) == 0) {
        // After the rename the temporary name is gone, so the destructor has nothing to delete.
        temporary_.clear();
        return true;
    }
    return false;
}
