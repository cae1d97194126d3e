/*
 * Checks reading and writing of PCX files: run decoding, header checks, palettes, and the fatal
 * messages for damaged input. Files are mostly built byte by byte from pcx_header, a row of bytes
 * and sometimes a palette tail, then read either through an open FILE or by name through the
 * archive. The writing tests look at the saved bytes directly, and the round trips join both
 * halves. Tests that read loose files by name depend on the loose_files fixture, which sets the
 * working directory and the archive state first.
 */
#include "image/pcx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "base/allocator.h"
#include "image/picture.h"
#include "image_helpers.h"
#include "support/fatal_test.h"

using image_test::bytes;
using image_test::make_picture;
using image_test::pcx_header;
using image_test::pixels;
using image_test::read_through_open_file;
using torv_test::read_file;
using torv_test::write_file;

namespace {

// Entry n of the palette is (n, n, n), because bytes 3n to 3n + 2 all divide to n. This is the
// tail that save_pcx_file must write when it gets no palette.
std::string grey_tail() {
    unsigned char rgb[768];
    for (int i = 0; i < 768; ++i) {
        rgb[i] = static_cast<unsigned char>(i / 3);
    }
    return image_test::pcx_palette_tail(rgb);
}

// Writes the content under the name and decodes it again through an open file, so the name has to
// carry an extension the reader knows.
std::vector<unsigned char> read_pixels(const std::string& name, const std::string& content) {
    write_file(name, content);
    auto pic = read_through_open_file(name);
    return pixels(*pic);
}

TEST(PcxRead, OddWidthPaddingIsDropped) {
    // Width 3 with 4 bytes per line; the padding byte differs from the pixels.
    const std::string file =
        pcx_header(0, 0, 2, 1, 4) + bytes({1, 2, 3, 50, 0xC4, 9}) + grey_tail();
    write_file("odd.pcx", file);
    auto pic = read_through_open_file("odd.pcx");
    EXPECT_EQ(pic->get_xsize(), 3);
    EXPECT_EQ(pic->get_ysize(), 2);
    // In the first row 50 is the fourth byte and is dropped. 0xC4 is a run of four nines: three
    // are pixels and the last fills the padding.
    EXPECT_EQ(pixels(*pic), (std::vector<unsigned char>{1, 2, 3, 9, 9, 9}));
    // A picture read from PCX has no run list, so it is a plain picture and not a sprite.
    EXPECT_EQ(pic->run_list, nullptr);
}

TEST(PcxRead, SizeComesFromTheCornersNotTheOrigin) {
    std::string rows;
    for (int i = 0; i < 20; ++i) {
        rows += static_cast<char>(i + 1);
    }
    // The corners are inclusive: 19 - 10 + 1 = 10 columns and 6 - 5 + 1 = 2 rows. The file has no
    // palette tail, and reading the pixels must not need one.
    write_file("offset.pcx", pcx_header(10, 5, 19, 6, 10) + rows);
    auto pic = read_through_open_file("offset.pcx");
    EXPECT_EQ(pic->get_xsize(), 10);
    EXPECT_EQ(pic->get_ysize(), 2);
    EXPECT_EQ(pic->get_pixel(0, 0), 1);
    EXPECT_EQ(pic->get_pixel(9, 1), 20);
}

TEST(PcxRead, RunsEndAtTheLineEnd) {
    struct read_case {
        const char* what;
        int width, bytes_per_line;
        std::string data;
        std::vector<unsigned char> expected;
    };
    // The top two bits mark a run and the low six give its length. 0xC6 asks for six pixels where
    // four fit, and the other two are dropped, not carried into the next row. 0xC0 has length
    // zero, so its value byte 9 is consumed without a pixel. 0xBF is still a literal, while the
    // values 0xC0 and 0xFF need a run of one.
    const read_case cases[] = {
        {"run past the line end", 4, 4, bytes({0xC6, 7, 1, 2, 3, 4}), {7, 7, 7, 7, 1, 2, 3, 4}},
        {"zero-length run", 2, 2, bytes({0xC0, 9, 1, 2, 3, 4}), {1, 2, 3, 4}},
        {"literal bytes up to 0xBF",
         2,
         2,
         bytes({0xBF, 0x3F, 0xC1, 0xC0, 0xC1, 0xFF}),
         {0xBF, 0x3F, 0xC0, 0xFF}},
        {"longest run", 63, 63, bytes({0xFF, 5, 0xFF, 6}), std::vector<unsigned char>(63, 5)},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> expected = c.expected;
        // The table holds only the first row of this case, 63 fives; the second row of 63 sixes is
        // added here.
        if (c.width == 63) {
            expected.insert(expected.end(), 63, 6);
        }
        EXPECT_EQ(
            read_pixels("case.pcx", pcx_header(0, 0, c.width - 1, 1, c.bytes_per_line) + c.data),
            expected);
    }
}

TEST(PcxRead, HeaderChecks) {
    // Pairs of header offset and wrong value. Each round starts from a fresh valid header and
    // changes one byte, so every check is tested on its own.
    const std::pair<int, int> bad_fields[] = {{0, 11}, {1, 3}, {2, 0}, {3, 4}, {65, 3}, {65, 0}};
    for (auto [offset, value] : bad_fields) {
        SCOPED_TRACE(offset);
        std::string file = pcx_header(0, 0, 1, 0, 2) + bytes({1, 2});
        file[offset] = static_cast<char>(value);
        write_file("bad.pcx", file);
        EXPECT_FATAL(read_through_open_file("bad.pcx"), "\nNem megfelelo PCX file header!");
    }
    // Fewer bytes per line than pixels (or none) cannot describe the picture:
    // such a header would make a tiny file ask for a huge blank picture.
    for (int bytes_per_line : {0, 2}) {
        SCOPED_TRACE(bytes_per_line);
        write_file("short.pcx", pcx_header(0, 0, 3, 1, bytes_per_line) + bytes({1, 2, 3, 4}));
        EXPECT_FATAL(read_through_open_file("short.pcx"), "\nNem megfelelo PCX file header!");
    }
    // Sizes of zero or less are refused by the allocation.
    write_file("empty.pcx", pcx_header(5, 0, 4, 0, 2));
    // The corners 5 and 4 give a width of 4 - 5 + 1 = 0. Two bytes per line are enough for that,
    // so the header check lets it pass and the allocation reports it.
    EXPECT_FATAL(read_through_open_file("empty.pcx"), "sizep tul pici pic8::lefoglalban!");
}

// Every prefix of a file is refused with the message of the part that is
// missing, through both ways of reading.
class PcxTruncated : public image_test::loose_files {};

TEST_F(PcxTruncated, EveryPrefixEndsInTheReadMessages) {
    // Decodes to 1 1 1 2 and 200 3 5 5. The last run has length 4 with only two pixels left, yet
    // its value byte is still needed, so the prefix without it must fail too.
    const std::string rows = bytes({0xC3, 1, 2, 0xC1, 0xC8, 3, 0xC4, 5});
    const std::string file = pcx_header(0, 0, 3, 1, 4) + rows + grey_tail();
    for (std::size_t n = 0; n < 128 + rows.size(); ++n) {
        SCOPED_TRACE(n);
        const std::string prefix = file.substr(0, n);
        // Up to 127 bytes the header is incomplete; from 128 on it is whole and the pixel data
        // runs out.
        const char* expected = n < 128 ? "Nem olvas PCX file-bol!: " : "\nNem tud olvasni PCX-ben";
        write_file("cut.pcx", prefix);
        EXPECT_FATAL(read_through_open_file("cut.pcx"), expected);
        put("cut.pcx", prefix);
        // A try block takes the place of EXPECT_FATAL because the file name, passed as a further
        // detail of the failure, is checked as well as the message.
        try {
            picture pic("cut.pcx");
            ADD_FAILURE() << "read a cut file";
        } catch (const torv_test::fatal_exit& e) {
            EXPECT_STREQ(e.message(), expected);
            EXPECT_STREQ(e.detail(1), "cut.pcx");
        }
    }
    // The rows alone suffice: the palette is not read.
    put("cut.pcx", file.substr(0, 128 + rows.size()));
    // The file was stored as cut.pcx, so finding it here also shows that the lookup ignores case.
    picture pic("CUT.PCX");
    EXPECT_EQ(pixels(pic), (std::vector<unsigned char>{1, 1, 1, 2, 200, 3, 5, 5}));
}

TEST_F(PcxTruncated, HugePictureInATinyFileFailsWithoutTheMemory) {
    // The width 32766 - 0 + 1 = 32767 still fits a signed 16-bit value, and the line length
    // matches it. The header is therefore valid, about a gigabyte of pixels is announced, and the
    // failure has to come from the missing data.
    put("huge.pcx", pcx_header(0, 0, 32766, 32766, 32767) + bytes({1, 2, 3}));
    EXPECT_FATAL(picture("huge.pcx"), "\nNem tud olvasni PCX-ben");
}

TEST_F(PcxTruncated, MissingFile) {
    EXPECT_FATAL(picture("nothere.pcx"), "Nem nyilik PCX file!: ");
    unsigned char palette[768];
    EXPECT_FATAL(read_pcx_palette("nothere.pcx", palette),
                 "pcxtopal-ban nem tudta megnyitni file-t!: ");
}

TEST(PcxRead, ReadsFromTheOpenFilesPositionAndLeavesItOpen) {
    const std::string one = pcx_header(0, 0, 1, 0, 2) + bytes({4, 5});
    const std::string two = pcx_header(0, 0, 0, 1, 1) + bytes({6, 7});
    write_file("both.bin", "xyz" + one + two);
    std::FILE* f = std::fopen("both.bin", "rb");
    ASSERT_NE(f, nullptr);
    // Skips the three bytes xyz, so the first header does not begin at offset 0. The names given
    // below are not files on disk; the data comes from f alone.
    std::fseek(f, 3, SEEK_SET);
    picture first("first.pcx", f);
    picture second("second.pcx", f);
    EXPECT_EQ(pixels(first), (std::vector<unsigned char>{4, 5}));
    EXPECT_EQ(pixels(second), (std::vector<unsigned char>{6, 7}));
    // Each picture takes its 128-byte header and two data bytes and nothing more: 3 + 130 + 130 =
    // 263. Reading ahead would spoil the start of the second picture.
    EXPECT_EQ(std::ftell(f), static_cast<long>(3 + one.size() + two.size()));
    std::fclose(f);
}

// Cuts off the 128-byte header and the 769-byte palette tail. The file must be at least 897 bytes
// long, otherwise the unsigned length wraps around.
std::string data_of(const std::string& file) {
    return file.substr(128, file.size() - 128 - 769);
}

TEST(PcxWrite, RunEncodings) {
    struct write_case {
        const char* what;
        int width;
        std::vector<unsigned char> row;
        std::string data;
    };
    // 100 pixels split into runs of 63 and 37, and 0xC0 + 37 is 0xE5. A single pixel is written
    // bare up to 63 and as a run of one from 64 on, although the reader also takes bare bytes up
    // to 0xBF. The one pixel left over after a run of 63 follows the same rule.
    const write_case cases[] = {
        {"100 pixels of 200", 100, std::vector<unsigned char>(100, 200),
         bytes({0xFF, 200, 0xE5, 200})},
        {"single 64", 1, {64}, bytes({0xC1, 64})},
        {"single 63", 1, {63}, bytes({63})},
        {"singles and a pair", 4, {0, 192, 7, 7}, bytes({0, 0xC1, 192, 0xC2, 7})},
        {"63 then 1", 64, std::vector<unsigned char>(64, 1), bytes({0xFF, 1, 1})},
    };
    for (const write_case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pic = make_picture(c.width, 1, [&](int x, int) { return c.row[x]; });
        save_pcx_file("w.pcx", pic.get(), nullptr);
        EXPECT_EQ(data_of(read_file("w.pcx")), c.data);
    }
}

TEST(PcxWrite, RunsDoNotCrossRows) {
    auto pic = make_picture(3, 2, [](int, int) { return 9; });
    save_pcx_file("rows.pcx", pic.get(), nullptr);
    // Six equal pixels in a row would fit one run, 0xC6, but each row must start its own.
    EXPECT_EQ(data_of(read_file("rows.pcx")), bytes({0xC3, 9, 0xC3, 9}));
}

TEST(PcxWrite, HeaderAndGreyRamp) {
    auto pic = make_picture(641, 3, [](int x, int y) { return x + y; });
    save_pcx_file("head.pcx", pic.get(), nullptr);
    const std::string file = read_file("head.pcx");
    std::string expected = pcx_header(0, 0, 640, 2, 641);
    // pcx_header leaves these three fields at zero while the writer fills them, so they are set
    // before the whole header is compared.
    image_test::put16(expected, 12, 10);
    image_test::put16(expected, 14, 10);
    image_test::put16(expected, 68, 1);
    EXPECT_EQ(file.substr(0, 128), expected);
    ASSERT_GT(file.size(), 769u);
    EXPECT_EQ(file.substr(file.size() - 769), grey_tail());
    // The last entry is 255, not 252: the default ramp is written as it is, without the factor of
    // 4 that a given palette gets.
    EXPECT_EQ(file.substr(file.size() - 3), bytes({255, 255, 255}));
}

TEST(PcxWrite, PaletteIsWrittenInEightBits) {
    unsigned char palette[768];
    for (int i = 0; i < 768; ++i) {
        palette[i] = static_cast<unsigned char>((i * 7) % 64);
    }
    auto pic = make_picture(2, 2, [](int x, int y) { return x + y; });
    save_pcx_file("pal.pcx", pic.get(), palette);
    const std::string file = read_file("pal.pcx");
    ASSERT_GT(file.size(), 769u);
    EXPECT_EQ(file[file.size() - 769], 12);
    for (int i = 0; i < 768; ++i) {
        // A component of 6, as at i = 10 where 70 % 64 = 6, must be stored as 24.
        ASSERT_EQ(static_cast<unsigned char>(file[file.size() - 768 + i]), palette[i] * 4) << i;
    }
}

TEST(PcxWrite, UnopenableFile) {
    picture pic(2, 2);
    // The directory nodir is never made. On Linux a backslash could be part of a file name, so the
    // failure also shows that the writer takes it as a separator.
    EXPECT_FATAL(save_pcx_file("nodir\\x.pcx", &pic, nullptr), "pcxsave-ben nem nyilik file!: ");
}

class PcxRoundTrip : public image_test::loose_files {};

TEST_F(PcxRoundTrip, PixelsAndPaletteComeBack) {
    std::mt19937 random(7);
    unsigned char palette[768];
    for (unsigned char& c : palette) {
        // Components stay below 64 because the file stores them times 4; larger ones would not fit
        // a byte and could not come back.
        c = static_cast<unsigned char>(random() % 64);
    }
    for (int width : {1, 2, 3, 62, 63, 64, 65, 127, 641}) {
        SCOPED_TRACE(width);
        // Long runs and noise mixed, all 256 values.
        auto pic = make_picture(width, 7, [&](int x, int y) {
            // Even rows change value every 70 pixels, which is longer than one run can be; odd
            // rows are noise with values on both sides of the literal limit.
            return y % 2 ? static_cast<int>(random() % 256) : (x / 70 + y * 37) % 256;
        });
        save_pcx_file("../files/trip.pcx", pic.get(), palette);
        picture back("trip.pcx");
        EXPECT_EQ(back.get_xsize(), width);
        EXPECT_EQ(pixels(back), pixels(*pic));
        unsigned char read_palette[768];
        EXPECT_EQ(read_pcx_palette("trip.pcx", read_palette), 1);
        EXPECT_EQ(std::vector<unsigned char>(read_palette, read_palette + 768),
                  std::vector<unsigned char>(palette, palette + 768));
    }
}

TEST_F(PcxRoundTrip, PaletteFromPcxChecks) {
    auto pic = make_picture(4, 4, [](int x, int) { return x; });
    save_pcx_file("../files/good.pcx", pic.get(), nullptr);
    std::string file = read_file("../files/good.pcx");
    // Replaces the marker 12, 769 bytes before the end, and leaves the palette itself intact.
    file[file.size() - 769] = 11;
    put("marker.pcx", file);
    unsigned char palette[768];
    EXPECT_FATAL(read_pcx_palette("marker.pcx", palette),
                 "Nem 0x0C a paletta elotti byte PCX-ben!: ");
    // Exactly the 768 palette bytes remain, with no room for the marker in front of them.
    put("short.pcx", file.substr(file.size() - 768));
    EXPECT_FATAL(read_pcx_palette("short.pcx", palette),
                 "Nem tud visszalepni palettahoz 768-at PCX-ben!: ");
    // Each failure closed its file: all three handles are free again.
    std::FILE* handles[3];
    // All three are opened before any is closed, so a handle still held by a failed read would
    // show up as a null here.
    for (std::FILE*& h : handles) {
        h = archive_open("good.pcx", "rb");
        ASSERT_NE(h, nullptr);
    }
    for (std::FILE* h : handles) {
        archive_close(h);
    }
}

// Reading through the archive, where a member's end is not the file's end.
TEST(PcxArchive, MemberByNameAndItsPalette) {
    ::mkdir("members", 0755);
    unsigned char palette[768];
    for (int i = 0; i < 768; ++i) {
        palette[i] = static_cast<unsigned char>(i % 61);
    }
    auto pic = make_picture(5, 3, [](int x, int y) { return 60 + x * y; });
    save_pcx_file("members\\a.pcx", pic.get(), palette);
    // A second member adds 2000 bytes to the archive, so the archive's own end cannot simply be
    // taken for the end of a.pcx when its palette is looked up.
    write_file("members/b.txt", std::string(2000, 'z'));
    pack_archive("members", "test.res");
    archive_init_from("test.res");
    picture back("A.PCX");
    EXPECT_EQ(pixels(back), pixels(*pic));
    unsigned char read_palette[768];
    read_pcx_palette("a.pcx", read_palette);
    EXPECT_EQ(std::vector<unsigned char>(read_palette, read_palette + 768),
              std::vector<unsigned char>(palette, palette + 768));
    // Drops test.res so that later tests do not find its members.
    archive_reset();
}

TEST(PicFiles, SaveChoosesByTheFirstDot) {
    auto pic = make_picture(3, 2, [](int x, int) { return x; });
    pic->save("UPPER.PCX");
    EXPECT_EQ(read_file("UPPER.PCX").substr(0, 2), bytes({10, 5}));
    pic->make_sprite(0);
    pic->save("mixed.Spr");
    EXPECT_EQ(read_file("mixed.Spr")[0], '-');
    EXPECT_FATAL(pic->save("picture.bmp"), "pic8::save-ben nem ismeri kiterjesztest nevben!: ");
    // The extension is taken from the first dot, so here it is .b.pcx, which is unknown. Reading
    // uses the last dot and accepts such a name.
    EXPECT_FATAL(pic->save("a.b.pcx"), "pic8::save-ben nem ismeri kiterjesztest nevben!: ");
    EXPECT_FATAL(pic->save("a.pcxx"), "pic8::save-ben nem ismeri kiterjesztest nevben!: ");
    EXPECT_FATAL(pic->save("noext"), "pic8::save-ben nem talalt pontot nevben!: ");
    picture empty;
    // A picture made without size or file has nothing to save and is refused, even though the
    // extension is known.
    EXPECT_FATAL(empty.save("e.pcx"), "pic8::save-ben nem success!");
}

TEST(PicFiles, ReadChoosesByTheLastDot) {
    auto pic = make_picture(3, 2, [](int x, int) { return x + 1; });
    // Written with save_pcx_file because picture::save would refuse a name with two dots.
    save_pcx_file("a.b.pcx", pic.get(), nullptr);
    EXPECT_EQ(pixels(*read_through_open_file("a.b.pcx")), pixels(*pic));
    write_file("x.bmp", "BM");
    EXPECT_FATAL(read_through_open_file("x.bmp"),
                 "pic8 konstruktor nem ismeri kiterjesztest nevben!: ");
    write_file("x", "");
    EXPECT_FATAL(read_through_open_file("x"), "pic8 konstruktor nem talalt pontot nevben!: ");
}

// A caught failure (tests, tools, fuzzing) leaves nothing allocated behind.
TEST(PcxRead, FailedReadsFreeWhatTheyAllocated) {
    const std::string rows = bytes({1, 2, 3, 4, 5, 6});
    write_file("cut.pcx", pcx_header(0, 0, 99, 99, 100) + rows);
    write_file("cut.spr", bytes({'-', 4, 0, 4, 0}) + std::string(16, 'a') + "SPRITF" + '\0');
    auto strip = make_picture(100, 40, [](int, int) { return 0; });
    // Counted after strip exists, since strip lives through the whole loop; only what the failing
    // calls leave behind can change the number.
    const std::size_t before = allocation_count();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FATAL(read_through_open_file("cut.pcx"), "\nNem tud olvasni PCX-ben");
        EXPECT_FATAL(read_through_open_file("cut.spr"),
                     "Sprite kulcsszo nem stimmel SPRITE file-ban!: ");
        // The strip is 100 pixels wide, which 40 does not divide.
        EXPECT_FATAL(frame_list(strip.get(), "s.pcx"), "Picture xsize must be a multiply of 40!");
    }
    EXPECT_EQ(allocation_count(), before);
}

// Damaged files never crash the reader: each either reads or ends in the
// fatal path, and a picture read has the size its header gives.
TEST(PcxRead, DamagedFilesReadSafely) {
    auto pic = make_picture(13, 5, [](int x, int y) { return (x * y) % 7 ? 200 : x; });
    save_pcx_file("good.pcx", pic.get(), nullptr);
    const std::string good = read_file("good.pcx");
    std::mt19937 random(99);
    int read_ok = 0;
    for (int round = 0; round < 1500; ++round) {
        // Keeps a random prefix, from nothing up to the whole file; one to four bytes of it are
        // then overwritten.
        std::string file = good.substr(0, random() % (good.size() + 1));
        const int changes = 1 + random() % 4;
        for (int i = 0; i < changes && !file.empty(); ++i) {
            file[random() % file.size()] = static_cast<char>(random());
        }
        write_file("damaged.pcx", file);
        try {
            auto back = read_through_open_file("damaged.pcx");
            // Works out the width from the damaged bytes themselves, low byte first, as right
            // corner minus left corner plus one in 16 bits. The fields can be indexed here because
            // a file that was read has a full header.
            const int width = static_cast<short>(
                (static_cast<unsigned char>(file[8]) | (static_cast<unsigned char>(file[9]) << 8)) -
                (static_cast<unsigned char>(file[4]) | (static_cast<unsigned char>(file[5]) << 8)) +
                1);
            EXPECT_EQ(back->get_xsize(), width);
            ++read_ok;
        } catch (const torv_test::fatal_exit&) {
        }
    }
    // Without this the test would also pass if every damaged file were refused, and the width
    // check would never have run.
    EXPECT_GT(read_ok, 0);
}

}  // namespace
