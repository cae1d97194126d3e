#include "archive/readme.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "archive/archive.h"
#include "base/fatal.h"
#include "base/files.h"
#include "base/safe_file.h"

namespace {

constexpr int key_length = 20;
constexpr char readme_key[key_length + 1] = "k7Rw!pZ2@qLm9xT#vB4s";

// The readme is written out once per program, whoever asks first.
bool extracted = false;

// The names are put together at run time, so that neither stands in the
// program as a plain string.
std::string member_name() {
    std::string s;
    for (char c : {'k', 'i', 'm', 'e', 'n', 't', '.', 'l', 'e', 'b'}) {
        s += c;
    }
    return s;
}

std::string output_name() {
    std::string s;
    for (char c : {'r', 'e', 'a', 'd', 'm', 'e', '.', 't', 'x', 't'}) {
        s += c;
    }
    return s;
}

unsigned char keyed(unsigned char byte, long index) {
    return static_cast<unsigned char>(byte ^
                                      static_cast<unsigned char>(readme_key[index % key_length]));
}

}  // namespace

std::string make_readme_member(const std::string& text) {
    std::string out(4, '\0');
    const std::uint32_t n = static_cast<std::uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<char>(n >> (8 * i));
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += static_cast<char>(keyed(static_cast<unsigned char>(text[i]), static_cast<long>(i)));
    }
    return out;
}

void extract_readme() {
    if (extracted) {
        return;
    }
    extracted = true;

    std::FILE* in = archive_open(member_name().c_str(), "rb");
    if (!in) {
        internal_error("Hiba 20!");
    }
    // A failed extraction leaves an older readme as it was.
    safe_file written(resolve_path(output_name()));
    std::FILE* out = written.file();
    if (!out) {
        archive_close(in);
        fatal_error("Maybe writeprotected files 1!");
    }
    unsigned char count_bytes[4];
    if (std::fread(count_bytes, 1, 4, in) != 4) {
        archive_close(in);
        internal_error("Hiba 21");
    }
    const std::int32_t n = static_cast<std::int32_t>(
        std::uint32_t(count_bytes[0]) | std::uint32_t(count_bytes[1]) << 8 |
        std::uint32_t(count_bytes[2]) << 16 | std::uint32_t(count_bytes[3]) << 24);
    for (std::int32_t i = 0; i < n; ++i) {
        const int c = std::fgetc(in);
        if (c == EOF) {
            archive_close(in);
            internal_error("Hiba 22");
        }
        if (std::fputc(keyed(static_cast<unsigned char>(c), i), out) == EOF) {
            archive_close(in);
            fatal_error("Maybe writeprotected files 2!");
        }
    }
    archive_close(in);
    // A failed flush loses bytes just as a failed write does.
    if (!written.commit()) {
        fatal_error("Maybe writeprotected files 2!");
    }
}
