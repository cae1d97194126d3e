#pragma once
// Writing a file so that a failure never destroys the old one: the bytes go
// to a new file in the same directory, which is flushed and then renamed over
// the target. Should the program end in the middle (the fatal path ends it
// through exit, without unwinding), the temporary files of the saves under
// way are removed at exit.

#include <cstdio>
#include <string>

class safe_file {
  public:
    // Creates the temporary file beside path (a real path, already
    // resolved). file() is null when that failed, or when path is a
    // directory or a file that may not be written.
    explicit safe_file(const std::string& path);
    // Removes the temporary file unless commit succeeded.
    ~safe_file();
    safe_file(const safe_file&) = delete;
    safe_file& operator=(const safe_file&) = delete;

    std::FILE* file() const { return file_; }

    // Flushes, closes and renames over the target. False on any failure (the
    // temporary file is then removed and the target left as it was).
    bool commit();

    // Like commit, but the target must not exist yet: it is linked into place,
    // so a file of that name made meanwhile is never replaced.
    enum class new_file { done, name_taken, failed };
    new_file commit_new();

  private:
    bool flush_and_close();
    std::string path_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    safe_file* next_ = nullptr;  // the saves under way, for the exit handler

    friend void remove_pending_temporaries();
};
