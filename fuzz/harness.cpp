/*
 * Runs a reader on one input and turns what happens into an outcome or a `finding`. A single run
 * installs a fatal sink that throws `refusal`, calls the target, and compares the lowest free
 * descriptor and the allocation count with their values from before. If the count changed, the
 * input is run again and the second run decides. The entries write to relative paths, so prepare
 * has to come before the first run. The last refusal's text and the list of known findings are
 * shared by the whole process, so runs must not overlap.
 */
#include "harness.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "archive/archive.h"
#include "base/allocator.h"
#include "base/fatal.h"

namespace torv_fuzz {

namespace {

// Fixed storage: the fatal path may run with the allocation table full.
[[noreturn]] void throwing_sink(const fatal_message& m) {
    char text[600];
    std::snprintf(text, sizeof text, "%s%s%s%s", m.text, m.detail[0] ? m.detail[0] : "",
                  m.detail[1] ? " " : "", m.detail[1] ? m.detail[1] : "");
    // The exception copies the text into its own array, so it stays valid once this stack buffer
    // is gone.
    throw refusal(text);
}

// The last refusal, kept outside the tracked allocator's count.
char last_refusal[600];

// The lowest free file descriptor: a handle left open by a run takes it.
int lowest_free_descriptor() {
    const int fd = ::open("/dev/null", O_RDONLY);
    if (fd >= 0) {
        ::close(fd);
    }
    return fd;
}

void make_directory(const std::string& path) {
    // A directory that exists already is fine, which lets the same base be used again.
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "torv fuzz: cannot make %s\n", path.c_str());
        std::abort();
    }
}

struct run_result {
    outcome result;
    long long growth;
};

run_result run_once(const target& t, const std::uint8_t* data, std::size_t size) {
    const fatal_sink previous = set_fatal_sink(throwing_sink);
    set_internal_messages_shown(true);
    // Handles a previous run left open are closed here, so that each leak
    // is laid at the input that made it.
    archive_reset();
    // Both starting values are taken after the reset, so that what it closes or frees is not
    // counted as this run's doing.
    const int descriptor = lowest_free_descriptor();
    const std::size_t before = allocation_count();
    outcome result = outcome::accepted;
    last_refusal[0] = 0;
    try {
        t.run(data, size);
    } catch (const refusal& r) {
        // The text is copied because the exception object ends with this handler, while the
        // reports below and last_message still need it.
        result = outcome::rejected;
        std::snprintf(last_refusal, sizeof last_refusal, "%s", r.what());
    } catch (...) {
        // A finding from inside the entry passes through here: the sink is put back and the leak
        // checks are skipped, since the run is already reported.
        set_fatal_sink(previous);
        throw;
    }
    // Measured before the cleanup, which might close a handle and so hide that the reader left it
    // open.
    const int descriptor_after = lowest_free_descriptor();
    if (t.cleanup) {
        try {
            t.cleanup();
        } catch (const refusal& r) {
            set_fatal_sink(previous);
            report(std::string("cleanup of ") + t.name + " ended in the fatal path: " + r.what());
        }
    }
    // Counted before the report below builds its strings, as those may allocate too.
    const std::size_t after = allocation_count();
    set_fatal_sink(previous);
    if (descriptor_after != descriptor) {
        report(
            std::string(t.name) + ": a file handle was left open (" +
            (result == outcome::rejected ? "rejected: " + std::string(last_refusal) : "accepted") +
            ")");
    }
    // Both counts become signed before the subtraction: 10 before and 8 after give -2 instead of a
    // huge unsigned number.
    return {result, static_cast<long long>(after) - static_cast<long long>(before)};
}

}  // namespace

refusal::refusal(const char* text) noexcept {
    std::snprintf(text_, sizeof text_, "%s", text);
}

void report(const std::string& what) {
    throw finding(what);
}

void note_refusal(const refusal& r) {
    std::snprintf(last_refusal, sizeof last_refusal, "%s", r.what());
}

void check(bool condition, const char* what) {
    if (!condition) {
        report(what);
    }
}

void prepare(const std::string& base) {
    static std::string prepared;
    if (prepared == base) {
        return;
    }
    prepared = base;
    // mkdir makes one level at a time, so work has to exist before the directories inside it.
    make_directory(base + "/work");
    make_directory(base + "/work/lev");
    make_directory(base + "/work/lgr");
    make_directory(base + "/work/rec");
    make_directory(base + "/files");
    if (::chdir((base + "/work").c_str()) != 0) {
        std::fprintf(stderr, "torv fuzz: cannot enter %s/work\n", base.c_str());
        std::abort();
    }
    // The relative name lands in work because the chdir came first. The null data is never read,
    // since write_file skips fwrite for size 0.
    write_file("files.inf", nullptr, 0);
}

outcome run(const target& t, const std::uint8_t* data, std::size_t size) {
    run_result first = run_once(t, data, size);
    if (first.growth == 0) {
        return first.result;
    }
    // The first run of a reader may set up something that lives for the
    // process (a static table); a leak grows again on the second run.
    run_result second = run_once(t, data, size);
    // Growth of 5 and then 0 passes; 5 and then 2 is reported as 2. A negative growth is reported
    // as well.
    if (second.growth != 0) {
        report(std::string(t.name) + ": " + std::to_string(second.growth) +
               " allocations left behind (" +
               (second.result == outcome::rejected ? "rejected: " + std::string(last_refusal)
                                                   : "accepted") +
               ")");
    }
    return second.result;
}

const char* last_message() {
    return last_refusal;
}

void write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        report("cannot create " + path);
    }
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    // fclose comes first in the test so that the file is closed even after a short write; it also
    // flushes the buffer, so its failure means lost bytes.
    if (std::fclose(f) != 0 || !written) {
        report("cannot write " + path);
    }
}

std::string read_file(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        report("cannot open " + path);
    }
    std::string bytes;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        // Appending with a length keeps zero bytes, which a plain string append would stop at.
        bytes.append(buffer, got);
    }
    std::fclose(f);
    return bytes;
}

namespace {

std::vector<std::string>& known_findings() {
    static std::vector<std::string> parts;
    return parts;
}

}  // namespace

void add_known_finding(const std::string& part) {
    known_findings().push_back(part);
}

bool is_known_finding(const std::string& what) {
    for (const std::string& part : known_findings()) {
        // A part may stand anywhere in the message. It must not be empty, since an empty text is
        // found in every message and would make all findings known.
        if (what.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void use_development_archive() {
    // The reset drops what an earlier call set up, so that the init starts afresh for each input.
    archive_reset();
    archive_init();
}

}  // namespace torv_fuzz
