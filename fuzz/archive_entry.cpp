// The resource archive: its directory read, every member opened (three at a
// time, the most qopen allows), read to its end, sought in and closed.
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
    if (qseek(h, -4, SEEK_END) == 0) {
        std::fgetc(h);
    }
    if (qseek(h, 0, SEEK_SET) == 0) {
        std::fgetc(h);
    }
    qseek(h, 1, SEEK_CUR);
}

// Members opened together; closed in another order than opened, also when a
// refusal ends the run half way (the harness counts file handles).
struct open_members {
    std::FILE* handle[MAXNYITVA] = {};
    void close_all() {
        for (int k = MAXNYITVA - 1; k >= 0; --k) {
            if (handle[k]) {
                std::FILE* h = handle[k];
                handle[k] = nullptr;
                qclose(h);
            }
        }
    }
    ~open_members() {
        for (std::FILE* h : handle) {
            if (h) {
                reset_qopen();  // a refusal: qopen's table still holds them
                return;
            }
        }
    }
};

void run_archive(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    if (bytes.size() >= 4 + ARCHIVE_DIRECTORY_SIZE) {
        titkosit(bytes.data() + 4);
    }
    write_file("fuzz.res", bytes.data(), bytes.size());
    reset_qopen();
    initqopen_from("fuzz.res");

    const int count = archive_member_count();
    check(count >= 1 && count <= FILESZAM, "archive: member count out of range");
    std::vector<std::string> names;
    for (int first = 0; first < count; first += MAXNYITVA) {
        open_members open;
        const int n = count - first < MAXNYITVA ? count - first : MAXNYITVA;
        for (int k = 0; k < n; ++k) {
            const archive_entry& e = archive_member(first + k);
            check(std::memchr(e.name, 0, sizeof e.name) != nullptr,
                  "archive: member name without its zero");
            names.emplace_back(e.name);
            open.handle[k] = qopen(e.name, "rb");
            check(open.handle[k] != nullptr, "archive: qopen gave no handle");
        }
        for (int k = 0; k < n; ++k) {
            read_member(open.handle[k], archive_member(first + k));
        }
        open.close_all();
    }

    // The same names in development mode: only plain names may reach a path.
    use_development_qopen();
    for (const std::string& name : names) {
        std::FILE* h = nullptr;
        if (completes([&] { h = qopen(name.c_str(), "rb"); }) && h) {
            qclose(h);
            check(is_plain_83_name(name),
                  "archive: development mode opened a name that is not plain");
        }
    }
}

void forget_archive() {
    reset_qopen();
}

}  // namespace

const target archive_target = {"archive", run_archive, forget_archive};

}  // namespace torv_fuzz
