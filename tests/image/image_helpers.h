#pragma once
// Small fixtures for the picture tests: pictures with known contents, PCX
// bytes put together by hand, and reading pictures back.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "image/picture.h"

namespace image_test {

// A picture whose pixel (x, y) is f(x, y).
template <class F>
std::unique_ptr<picture> make_picture(int xsize, int ysize, F f) {
    auto pic = std::make_unique<picture>(xsize, ysize);
    for (int y = 0; y < ysize; ++y) {
        for (int x = 0; x < xsize; ++x) {
            pic->put_pixel(x, y, static_cast<unsigned char>(f(x, y)));
        }
    }
    return pic;
}

// All pixels, row 0 first.
inline std::vector<unsigned char> pixels(picture& pic) {
    std::vector<unsigned char> out;
    for (int y = 0; y < pic.get_ysize(); ++y) {
        const unsigned char* row = pic.row_pointer(y);
        out.insert(out.end(), row, row + pic.get_xsize());
    }
    return out;
}

inline void put16(std::string& s, int at, int value) {
    s[at] = static_cast<char>(value & 0xFF);
    s[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// A 128-byte PCX header of an 8-bit one-plane picture.
inline std::string pcx_header(int xmin, int ymin, int xmax, int ymax, int bytes_per_line) {
    std::string h(128, '\0');
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = 8;
    put16(h, 4, xmin);
    put16(h, 6, ymin);
    put16(h, 8, xmax);
    put16(h, 10, ymax);
    h[65] = 1;
    put16(h, 66, bytes_per_line);
    return h;
}

// The palette tail: marker 12 and 768 bytes.
inline std::string pcx_palette_tail(const unsigned char* rgb768) {
    std::string t(1, '\x0C');
    t.append(reinterpret_cast<const char*>(rgb768), 768);
    return t;
}

inline std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) {
        s += static_cast<char>(v);
    }
    return s;
}

// Reads a picture from a file of the scratch directory through the open-file path.
inline std::unique_ptr<picture> read_through_open_file(const std::string& name) {
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) {
        return nullptr;
    }
    struct closer {
        std::FILE* f;
        ~closer() { std::fclose(f); }
    } close_it{f};
    return std::make_unique<picture>(name.c_str(), f);
}

}  // namespace image_test

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/archive.h"
#include "support/fatal_test.h"

namespace image_test {

// Runs a test inside <scratch>/game with files.inf, so that archive_open reads
// loose files from <scratch>/files (the development mode).
class loose_files : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string& root = torv_test::scratch_dir();
        ::mkdir((root + "/game").c_str(), 0755);
        ::mkdir((root + "/files").c_str(), 0755);
        ASSERT_EQ(::chdir((root + "/game").c_str()), 0);
        torv_test::write_file("files.inf", "");
        torv_test::write_file("message.inf", "");
        archive_reset();
        archive_init();
    }
    void TearDown() override {
        archive_reset();
        ASSERT_EQ(::chdir(torv_test::scratch_dir().c_str()), 0);
    }
    // A file that archive_open finds under the name.
    static void put(const std::string& name, const std::string& content) {
        torv_test::write_file("../files/" + name, content);
    }
};

}  // namespace image_test
