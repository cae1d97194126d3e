// respack: builds and inspects the resource archive.
//   respack pack DIR OUT          packs every file of DIR into the archive OUT
//   respack list ARCHIVE          prints "name size" for each member
//   respack extract ARCHIVE DIR   writes every member into DIR
//   respack readme TEXT OUT       writes the readme member (kiment.leb) for TEXT

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "archive/archive.h"
#include "archive/readme.h"
#include "base/fatal.h"
#include "base/files.h"
#include "base/safe_file.h"

namespace {

[[noreturn]] void tool_sink(const fatal_message& m) {
    // Internal messages arrive behind a header line; the text itself is enough.
    const bool header = std::strcmp(m.text, "message.inf accessed\n") == 0;
    std::fprintf(stderr, "respack: %s", header ? "" : m.text);
    for (const char* detail : m.detail) {
        if (detail) {
            std::fprintf(stderr, "%s", detail);
        }
    }
    std::fprintf(stderr, "\n");
    std::exit(1);
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "respack: %s\n", what.c_str());
    std::exit(1);
}

int usage() {
    std::fprintf(stderr,
                 "usage: respack pack DIR OUT\n"
                 "       respack list ARCHIVE\n"
                 "       respack extract ARCHIVE DIR\n"
                 "       respack readme TEXT OUT\n");
    return 2;
}

// The packer's own checks end in short internal codes; say in words what is
// wrong with the directory before packing it.
void check_pack_input(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        fail("not a directory: " + dir);
    }
    fs::directory_iterator entries(dir, ec);
    if (ec) {
        fail("cannot list " + dir + ": " + ec.message());
    }
    int count = 0;
    for (const fs::directory_entry& e : entries) {
        std::error_code entry_ec;
        if (!e.is_regular_file(entry_ec)) {
            continue;
        }
        const std::string name = e.path().filename().string();
        // The game opens members by 8.3 names only; the listing skips others.
        if (!is_plain_83_name(name)) {
            fail("not a plain 8.3 file name: " + name);
        }
        if (e.file_size(entry_ec) == 0) {
            fail("empty file: " + name);
        }
        ++count;
    }
    if (count == 0) {
        fail("no files in " + dir);
    }
    if (count > MAX_ARCHIVE_MEMBERS) {
        fail("more than 150 files in " + dir);
    }
}

int pack(const char* dir, const char* out) {
    check_pack_input(dir);
    pack_archive(dir, out);
    return 0;
}

int list(const char* archive) {
    archive_init_from(archive);
    for (int i = 0; i < archive_member_count(); ++i) {
        std::printf("%s %d\n", archive_member(i).name, archive_member(i).size);
    }
    return 0;
}

void extract_member(const archive_entry& e, const std::string& dir) {
    std::FILE* in = archive_open(e.name, "rb");
    const std::string path = dir + "/" + e.name;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        fail("cannot create " + path);
    }
    char buffer[65536];
    long left = e.size;
    while (left > 0) {
        const std::size_t want = left < long(sizeof buffer) ? std::size_t(left) : sizeof buffer;
        const std::size_t got = std::fread(buffer, 1, want, in);
        if (got != want) {
            fail(std::string("member runs past the end of the archive: ") + e.name);
        }
        if (std::fwrite(buffer, 1, got, out) != got) {
            fail("cannot write " + path);
        }
        left -= static_cast<long>(got);
    }
    if (std::fclose(out) != 0) {
        fail("cannot write " + path);
    }
    archive_close(in);
}

int extract(const char* archive, const char* dir) {
    archive_init_from(archive);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (int i = 0; i < archive_member_count(); ++i) {
        const archive_entry& e = archive_member(i);
        // Member names come from the file: only plain names reach a path.
        if (!is_plain_83_name(e.name)) {
            fail(std::string("member name is not a plain 8.3 name: ") + e.name);
        }
        if (e.size <= 0) {
            fail(std::string("member has no bytes: ") + e.name);
        }
        for (int j = 0; j < i; ++j) {
            if (same_name(archive_member(j).name, e.name)) {
                fail(std::string("member name appears twice: ") + e.name);
            }
        }
        extract_member(e, dir);
    }
    return 0;
}

int readme(const char* text_path, const char* out_path) {
    std::ifstream in(text_path, std::ios::binary);
    if (!in) {
        fail(std::string("cannot read ") + text_path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The member is the content build's last step: a half-written one must
    // not stand there looking up to date.
    const std::string member = make_readme_member(text.str());
    safe_file out(out_path);
    if (!out.file() || std::fwrite(member.data(), 1, member.size(), out.file()) != member.size() ||
        !out.commit()) {
        fail(std::string("cannot write ") + out_path);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    set_fatal_sink(tool_sink);
    set_internal_messages_shown(true);
    if (argc == 4 && std::strcmp(argv[1], "pack") == 0) {
        return pack(argv[2], argv[3]);
    }
    if (argc == 3 && std::strcmp(argv[1], "list") == 0) {
        return list(argv[2]);
    }
    if (argc == 4 && std::strcmp(argv[1], "extract") == 0) {
        return extract(argv[2], argv[3]);
    }
    if (argc == 4 && std::strcmp(argv[1], "readme") == 0) {
        return readme(argv[2], argv[3]);
    }
    return usage();
}
