// The resource archive: its directory read, every member opened (three at a
// time, the most archive_open allows), read to its end, sought in and closed.
//
// The input holds the directory in the clear; the entry scrambles it as the
// packer does before the archive is written, so that mutations reach the
// names, sizes and offsets rather than the scrambled bytes.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "base/files.h"
#include "entries.h"
#include "harness.h"

namespace torv_fuzz {

namespace {

constexpr long MAX_MEMBER_READ = 1 << 20;

void read_member(std::FILE* h, const archive_entry& e) {
    char buffer[4096];
    long left = e.size < MAX_MEMBER_READ ? e.size : MAX_MEMBER_READ;
    while (left > 0) {
        const std::size_t want = left < long(sizeof buffer) ? std::size_t(left) : sizeof buffer;
        const std::size_t got = std::fread(buffer, 1, want, h);
        if (got == 0) {
            break;
        }
        left -= long(got);
    }
    if (archive_seek(h, -4, SEEK_END) == 0) {
        std::fgetc(h);
    }
    if (archive_seek(h, 0, SEEK_SET) == 0) {
        std::fgetc(h);
    }
    archive_seek(h, 1, SEEK_CUR);
}

// Members opened together; closed in another order than opened, also when a
// refusal ends the run half way (the harness counts file handles).
struct open_members {
    std::FILE* handle[MAX_OPEN_MEMBERS] = {};
    void close_all() {
        for (int k = MAX_OPEN_MEMBERS - 1; k >= 0; --k) {
            if (handle[k]) {
                std::FILE* h = handle[k];
                handle[k] = nullptr;
                archive_close(h);
            }
        }
    }
    ~open_members() {
        for (std::FILE* h : handle) {
            if (h) {
                archive_reset();  // a refusal: archive_open's table still holds them
                return;
            }
        }
    }
};

void run_archive(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    if (bytes.size() >= 4 + ARCHIVE_DIRECTORY_SIZE) {
        scramble_archive_directory(bytes.data() + 4);
    }
    write_file("fuzz.res", bytes.data(), bytes.size());
    archive_reset();
    archive_init_from("fuzz.res");

    const int count = archive_member_count();
    check(count >= 1 && count <= MAX_ARCHIVE_MEMBERS, "archive: member count out of range");
    std::vector<std::string> names;
    for (int first = 0; first < count; first += MAX_OPEN_MEMBERS) {
        open_members open;
        const int n = count - first < MAX_OPEN_MEMBERS ? count - first : MAX_OPEN_MEMBERS;
        for (int k = 0; k < n; ++k) {
            const archive_entry& e = archive_member(first + k);
            check(std::memchr(e.name, 0, sizeof e.name) != nullptr,
                  "archive: member name without its zero");
            names.emplace_back(e.name);
            open.handle[k] = archive_open(e.name, "rb");
            check(open.handle[k] != nullptr, "archive: qopen gave no handle");
        }
        for (int k = 0; k < n; ++k) {
            read_member(open.handle[k], archive_member(first + k));
        }
        open.close_all();
    }

    // The same names in development mode: only plain names may reach a path.
    use_development_archive();
    for (const std::string& name : names) {
        std::FILE* h = nullptr;
        if (completes([&] { h = archive_open(name.c_str(), "rb"); }) && h) {
            archive_close(h);
            check(is_plain_83_name(name),
                  "archive: development mode opened a name that is not plain");
        }
    }
}

void forget_archive() {
    archive_reset();
}

}  // namespace

const target archive_target = {"archive", run_archive, forget_archive};

}  // namespace torv_fuzz
