// PCX files exchanged with ImageMagick, both ways. ImageMagick is a test
// prerequisite: without it these tests fail (they do not skip).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "image/pcx.h"
#include "image/picture.h"
#include "image_helpers.h"
#include "support/fatal_test.h"

using image_test::make_picture;
using torv_test::read_file;
using torv_test::write_file;

namespace {

// Standard output of a command, and whether it ended with status 0.
struct command_result {
    bool ok;
    // Holds error output as well, since run joins the two streams; the assertions print it when a
    // command fails.
    std::string output;
};

// Runs the command through the shell and collects what it prints. A pipe that cannot be opened
// counts as a failed command with no output.
command_result run(const std::string& command) {
    std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) {
        return {false, ""};
    }
    std::string out;
    char buffer[4096];
    std::size_t got;
    // Reading goes on until the pipe is at its end, before pclose waits for the command; a command
    // with much output could otherwise block on a full pipe.
    while ((got = std::fread(buffer, 1, sizeof buffer, p)) > 0) {
        out.append(buffer, got);
    }
    return {::pclose(p) == 0, out};
}

// ASSERT_TRUE only leaves this function, not the test that called it. Callers therefore wrap the
// call in ASSERT_NO_FATAL_FAILURE, which makes the test itself stop.
void require_imagemagick() {
    const bool convert = run("convert -version").ok;
    const bool identify = run("identify -version").ok;
    ASSERT_TRUE(convert && identify)
        << "ImageMagick's convert and identify are needed for these tests: "
           "install the Debian package imagemagick (scripts install it with the other "
           "test prerequisites)";
}

// ImageMagick's view of a picture: size, RGB pixels and, for palette
// pictures, the colour map.
struct outside_view {
    int width = 0, height = 0;
    std::string rgb;                          // 3 bytes a pixel, top row first
    std::map<int, std::vector<int>> colours;  // index -> r, g, b
};

// Gathers the view with three commands: the size from identify, the pixels from a raw file written
// next to the picture, and the colour map from the verbose text. Failed commands are recorded with
// EXPECT, so a partly filled view can be returned and callers check the sizes before indexing.
outside_view look_with_imagemagick(const std::string& file) {
    outside_view v;
    const command_result size = run("identify -format '%w %h' " + file);
    EXPECT_TRUE(size.ok) << size.output;
    std::istringstream(size.output) >> v.width >> v.height;
    // The rgb: form has no header, so pixel (x, y) starts at byte 3 * (y * width + x) of the file.
    const command_result raw = run("convert " + file + " -depth 8 rgb:" + file + ".rgb");
    EXPECT_TRUE(raw.ok) << raw.output;
    v.rgb = read_file(file + ".rgb");
    const command_result verbose = run("identify -verbose " + file);
    EXPECT_TRUE(verbose.ok) << verbose.output;
    std::istringstream lines(verbose.output);
    std::string line;
    // True from the line after "Colormap:" up to the first line that is not an entry. Lines of
    // similar shape elsewhere in the verbose text are thus not taken for colours.
    bool in_map = false;
    while (std::getline(lines, line)) {
        if (line.find("Colormap:") != std::string::npos) {
            in_map = true;
            continue;
        }
        int index, r, g, b;
        // The result 4 means that the index and three components were read; whatever follows them
        // on the line is ignored.
        if (in_map && std::sscanf(line.c_str(), " %d: (%d,%d,%d)", &index, &r, &g, &b) == 4) {
            v.colours[index] = {r, g, b};
        } else if (in_map) {
            in_map = false;
        }
    }
    return v;
}

TEST(ImageMagick, ReadsOurPcxWithTheSamePixelsAndPalette) {
    ASSERT_NO_FATAL_FAILURE(require_imagemagick());
    std::mt19937 random(3);
    // Distinct 6-bit colours, so that every index shows in the pixels.
    unsigned char palette[768];
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<unsigned char>(i % 64);
        // Red repeats every 64 entries, but green stays in a separate band of 16 for each such
        // block. Entries 6 and 70 both have red 6, while their greens lie in 0 to 15 and 16 to 31.
        palette[3 * i + 1] = static_cast<unsigned char>((i / 64) * 16 + random() % 16);
        palette[3 * i + 2] = static_cast<unsigned char>(random() % 64);
    }
    // A run holds at most 63 pixels, so 64 and 641 need rows split into several runs; 1 and 37
    // give very short and odd rows.
    for (int width : {1, 37, 64, 641}) {
        SCOPED_TRACE(width);
        const int height = 23;
        // Three bands of rows: changing values in rows 0 to 7, runs of nine equal pixels in rows 8
        // to 15, and noise below.
        auto pic = make_picture(width, height, [&](int x, int y) {
            return y < 8 ? (x + y * width) % 256 : (y < 16 ? x / 9 % 256 : random() % 256);
        });
        save_pcx_file("ours.pcx", pic.get(), palette);
        const outside_view v = look_with_imagemagick("ours.pcx");
        ASSERT_EQ(v.width, width);
        ASSERT_EQ(v.height, height);
        ASSERT_EQ(v.rgb.size(), static_cast<std::size_t>(width * height * 3));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int p = pic->get_pixel(x, y);
                for (int c = 0; c < 3; ++c) {
                    // The palette holds 6-bit components and the file 8-bit ones, so 63 comes back
                    // as 252. The cast matters because a plain char may be signed.
                    ASSERT_EQ(static_cast<unsigned char>(v.rgb[3 * (y * width + x) + c]),
                              palette[3 * p + c] * 4)
                        << x << "," << y << " channel " << c;
                }
            }
        }
        // All 256 entries must be there, even for the one-pixel-wide picture that uses at most 23
        // of them.
        ASSERT_EQ(v.colours.size(), 256u);
        for (const auto& [index, rgb] : v.colours) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(rgb[c], palette[3 * index + c] * 4) << "entry " << index;
            }
        }
    }
}

TEST(ImageMagick, ReadsOurGreyRamp) {
    ASSERT_NO_FATAL_FAILURE(require_imagemagick());
    auto pic = make_picture(256, 2, [](int x, int) { return x; });
    // Without a palette the file gets a grey ramp in full 8-bit range, so index x must come back
    // as x in all three channels, not as a multiple of 4.
    save_pcx_file("grey.pcx", pic.get(), nullptr);
    const outside_view v = look_with_imagemagick("grey.pcx");
    ASSERT_EQ(v.rgb.size(), 256u * 2 * 3);
    for (int x = 0; x < 256; ++x) {
        for (int c = 0; c < 3; ++c) {
            ASSERT_EQ(static_cast<unsigned char>(v.rgb[3 * (256 + x) + c]), x);
        }
    }
}

// A PPM with a few colours, made into an 8-bit palette PCX by ImageMagick.
std::string ppm(int width, int height, std::vector<std::vector<int>>& colour_of_pixel) {
    // Builds a binary PPM and, in the same row order, records each pixel's colour in
    // colour_of_pixel, whose old content is dropped.
    std::string out = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    colour_of_pixel.clear();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Components on the 6-bit grid, so that the palette survives our
            // 6-bit form exactly; long runs and single pixels both.
            const int k = (x / 5 + y) % 2 ? (x * 3 + y * 7) % 50 : (y % 50);
            // k stays within 0 to 49, so 63 - k is never negative and there are at most 50
            // colours, well within a palette. For x = 0, y = 10, k is 10 and the colour is 200,
            // 196, 212.
            const std::vector<int> rgb = {(k * 5) % 64 * 4, (k * 11 + 3) % 64 * 4, (63 - k) * 4};
            colour_of_pixel.push_back(rgb);
            for (int c : rgb) {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

// The fixture makes <scratch>/game the working directory, so a file written to ../files is the one
// that picture finds by its bare name.
class ImageMagickFiles : public image_test::loose_files {};

TEST_F(ImageMagickFiles, WeReadItsEightBitPcx) {
    ASSERT_NO_FATAL_FAILURE(require_imagemagick());
    // Width 300 needs the high byte of the 16-bit header fields, while 37 and 1 are odd and may be
    // padded to a longer line.
    for (int width : {37, 40, 1, 300}) {
        SCOPED_TRACE(width);
        const int height = 9;
        std::vector<std::vector<int>> colours;
        write_file("in.ppm", ppm(width, height, colours));
        const command_result made = run("convert in.ppm -type Palette PCX:../files/theirs.pcx");
        ASSERT_TRUE(made.ok) << made.output;
        const std::string file = read_file("../files/theirs.pcx");
        ASSERT_GT(file.size(), 128u + 769u);
        // Really an 8-bit, one-plane picture with a palette at the end.
        ASSERT_EQ(file[0], 10);
        ASSERT_EQ(file[3], 8);
        ASSERT_EQ(file[65], 1);
        // The tail is one marker byte and 768 palette bytes, which puts the marker 769 bytes
        // before the end.
        ASSERT_EQ(file[file.size() - 769], 12);
        const int bytes_per_line =
            static_cast<unsigned char>(file[66]) | (static_cast<unsigned char>(file[67]) << 8);
        EXPECT_GE(bytes_per_line, width);

        auto pic = std::make_unique<picture>("theirs.pcx");
        ASSERT_EQ(pic->get_xsize(), width);
        ASSERT_EQ(pic->get_ysize(), height);
        unsigned char palette[768];
        ASSERT_EQ(read_pcx_palette("theirs.pcx", palette), 1);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int p = pic->get_pixel(x, y);
                for (int c = 0; c < 3; ++c) {
                    // Compares colours, not indexes, because ImageMagick is free to number its
                    // palette entries in any order. read_pcx_palette gives 6-bit components, hence
                    // the factor of 4.
                    ASSERT_EQ(palette[3 * p + c] * 4, colours[y * width + x][c])
                        << x << "," << y << " channel " << c;
                }
            }
        }
    }
}

}  // namespace
