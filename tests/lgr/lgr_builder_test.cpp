/*
 * Builds a graphics set from a directory of pictures and its pictures.lst and compares the result
 * byte by byte with the sources, then cuts one common picture into separate files whose sizes come
 * from TGA headers. Input and output go through fixed file names in the current directory, so each
 * test first writes the files it needs and, where a file must be absent, removes it. Refusals
 * arrive as fatal exits, and so do the successful ends of the noname build and of the splitter,
 * which is why those are checked by message too.
 */
#include "lgr/graphics_set_builder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "image/pcx.h"
#include "image/picture.h"
#include "lgr/graphics_set.h"
#include "lgr/picture_list.h"
#include "lgr_fixture.h"
#include "support/fatal_test.h"

namespace {

using lgr_fixture::stored;

// Little-endian: the bytes 1C 00 00 00 give 28. Each byte goes through unsigned char, or one of
// 0x80 and above could be sign-extended and spoil the higher bits. The last is widened to unsigned
// so that its shift by 24 does not run into the sign bit of an int. The caller must leave four
// bytes from at.
int le32_at(const std::string& s, std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>(s[at]) |
                            static_cast<unsigned char>(s[at + 1]) << 8 |
                            static_cast<unsigned char>(s[at + 2]) << 16 |
                            static_cast<unsigned>(static_cast<unsigned char>(s[at + 3])) << 24);
}

// The base pictures in a directory, with a list naming the food strip too.
const std::string LIST = std::string(lgr_fixture::BASE_LIST) + "qfood1 mask\nextra opti\n";

TEST(LgrBuilder, FixedPicturesFirstThenTheListedOnes) {
    lgr_fixture::write_directory(lgr_fixture::base_pictures(), LIST);
    write_lgr_file("out.lgr");
    std::string lgr = torv_test::read_file("out.lgr");

    EXPECT_EQ(lgr.substr(0, 5), "LGR12");
    EXPECT_EQ(le32_at(lgr, 5), 25 + 3);  // the optional line is not stored
    EXPECT_EQ(le32_at(lgr, lgr.size() - 4), 187565543);

    // Walk the stored pictures: names in order, each a copy of its file.
    picture_list list;
    parse_pictures_lst(LIST, list, "memory!");
    // Skips the 5 bytes of signature and 4 of count, then the list block, which takes 8 bytes and
    // 26 for each entry. The list is parsed from the same text the set was built from, so the
    // offset follows LIST when it changes.
    std::size_t at = 9 + 8 + 26 * list.count();
    std::vector<std::string> names;
    for (int i = 0; i < 28; ++i) {
        // The name field is 20 bytes wide and padded with zeros; c_str() cuts it at the first one.
        // The size follows at 20 and the picture's bytes at 24.
        std::string name = lgr.substr(at, 20).c_str();
        int size = le32_at(lgr, at + 20);
        EXPECT_EQ(lgr.substr(at + 24, size), torv_test::read_file(name)) << name;
        names.push_back(name);
        at += 24 + size;
    }
    // Only the 4-byte end mark may follow the last picture, so stray bytes or a wrong size show up
    // here.
    EXPECT_EQ(at + 4, lgr.size());
    for (int i = 0; i < LGR_FIXED_PICTURE_COUNT; ++i) {
        EXPECT_EQ(names[i], std::string(LGR_FIXED_PICTURES[i]) + ".pcx");
    }
    EXPECT_EQ(names[25], "sky.pcx");
    EXPECT_EQ(names[26], "ground.pcx");
    EXPECT_EQ(names[27], "qfood1.pcx");

    // Same inputs, same bytes.
    write_lgr_file("again.lgr");
    EXPECT_EQ(torv_test::read_file("again.lgr"), lgr);
}

TEST(LgrBuilder, NonameLgrEndsWithItsMessage) {
    lgr_fixture::write_directory(lgr_fixture::base_pictures(), LIST);
    // The checks in the catch block do not run if nothing is thrown; the flag turns a plain return
    // into a failure.
    bool ended = false;
    try {
        build_noname_lgr();
    } catch (const torv_test::fatal_exit& e) {
        ended = true;
        EXPECT_STREQ(e.message(), "LGR file is written: ");
        EXPECT_STREQ(e.detail(0), "NONAME.LGR");
    }
    EXPECT_TRUE(ended);
    ::mkdir("lgr", 0755);
    // Sets are loaded from the lgr directory, while the builder leaves its file in the current
    // one. The counts below come from LIST: sky and ground are the textures, qfood1 the one kind
    // of food.
    ASSERT_EQ(std::rename("NONAME.LGR", "lgr/NONAME.LGR"), 0);
    graphics_set set("noname");
    EXPECT_EQ(set.texture_count, 2);
    EXPECT_EQ(set.food_kinds, 1);
}

// One refused build: list is appended to LIST, and a null extra_file means that no file is added.
struct builder_case {
    const char* what;
    const char* list;
    const char* extra_file;  // written with extra_size bytes
    std::size_t extra_size;
    const char* out;
    const char* message;
};

TEST(LgrBuilder, Refusals) {
    // Must outlive the cases, since one of them keeps a pointer into this string.
    std::string many;
    for (int i = 0; i < 2975 - 4; ++i) {  // with LIST's four lines: 25 + 2975
        many += "m";
        many += std::to_string(i);
        many += " mask\n";
    }
    // The case of 2000000 bytes shows that the limit itself is accepted by the error moving on to
    // rock2, which has no file; one byte more is refused for its size.
    const builder_case cases[] = {
        {"no output", "", nullptr, 0, "nodir\\out.lgr", "Could not open for writing the file: "},
        {"missing picture", "rock pict 5 u\n", nullptr, 0, "out.lgr",
         "Could not open for reading the file: "},
        {"empty picture", "rock pict 5 u\n", "rock.pcx", 0, "out.lgr", "File is 0 bytes:"},
        {"huge picture", "rock pict 5 u\n", "rock.pcx", 2000001, "out.lgr",
         "File is too long (>2000000bytes):"},
        {"2000000 bytes still go", "rock pict 5 u\nrock2 pict 5 u\n", "rock.pcx", 2000000,
         "out.lgr", "Could not open for reading the file: "},
        {"opaque picture", "rock pict 5 u NO\n", nullptr, 0, "out.lgr",
         "Picture file must be transparent!"},
        {"3000 pictures", many.c_str(), nullptr, 0, "out.lgr",
         "Too many pcx files in PICTURES.LST file!"},
        {"bad list", "rock pict 5 x\n", nullptr, 0, "out.lgr",
         "The picture cutting information should be G, S, or U in line:"},
    };
    lgr_fixture::write_directory(lgr_fixture::base_pictures(), "");
    for (const builder_case& c : cases) {
        SCOPED_TRACE(c.what);
        torv_test::write_file("pictures.lst", std::string(LIST) + c.list);
        // A rock.pcx left by the case before would hide the error of a missing picture.
        std::remove("rock.pcx");
        if (c.extra_file) {
            torv_test::write_file(c.extra_file, std::string(c.extra_size, 'x'));
        }
        EXPECT_FATAL(write_lgr_file(c.out), c.message);
    }
}

TEST(LgrBuilder, ListedNamesStayInTheDirectory) {
    lgr_fixture::write_directory(lgr_fixture::base_pictures(),
                                 std::string(LIST) + "..\\x pict 1 u\n");
    // "..\x" has a dot and is refused by the list itself; a separator alone
    // must not lead out either.
    EXPECT_FATAL(write_lgr_file("out.lgr"), "There is an extension in the picture name:");
    ::mkdir("sub", 0755);
    // The file really exists, so a name that was followed into sub would be found and the expected
    // message would not come.
    torv_test::write_file("sub/x.pcx", "x");
    torv_test::write_file("pictures.lst", std::string(LIST) + "sub\\x pict 1 u\n");
    EXPECT_FATAL(write_lgr_file("out.lgr"), "Could not open for reading the file: ");
}

// ---------------------------------------------------------------------------
// The splitter

void write_tga_header(const std::string& name, int width, int height) {
    // A bare 18-byte header of type 2, uncompressed true colour, with width and height as
    // little-endian pairs at 12 and 14. No pixels follow; the splitter gets only a size from these
    // files.
    std::string h(18, '\0');
    h[2] = 2;
    h[12] = static_cast<char>(width & 0xFF);
    h[13] = static_cast<char>(width >> 8);
    h[14] = static_cast<char>(height & 0xFF);
    h[15] = static_cast<char>(height >> 8);
    torv_test::write_file(name, h);
}

TEST(LgrSplitter, CutsTheCommonPictureInReadingOrder) {
    // tmp.pcx: 100 x 10, pixel = index in reading order (mod 251).
    torv_test::write_file(
        "tmp.pcx", lgr_fixture::pcx(100, 10, [](int x, int y) { return (y * 100 + x) % 251; }));
    // The hole line gets no .tga and must be passed over without a file. The optional line is cut
    // like the others, although a built set leaves it out.
    torv_test::write_file("pictures.lst", "rock pict 5 u\nhole mask\nlater opti\n");
    // 25 fixed pictures of 2 x 3, then rock 7 x 2 and the optional 1 x 1.
    for (const char* name : LGR_FIXED_PICTURES) {
        write_tga_header(std::string(name) + ".tga", 2, 3);
    }
    write_tga_header("rock.tga", 7, 2);
    write_tga_header("later.tga", 1, 1);
    EXPECT_FATAL(split_common_palette_picture(), "27 PCX files are written!\n");

    // Pixels are taken as one running sequence, not as rectangles of the common picture. QFRAME
    // starts at 24 * 6 = 144, so its pixel (1, 2) has the value 144 + 2 * 2 + 1 = 149, and rock
    // goes on from 150.
    auto expect_cut = [](const std::string& file, int width, int height, int first) {
        SCOPED_TRACE(file);
        std::FILE* f = std::fopen(file.c_str(), "rb");
        ASSERT_TRUE(f);
        picture pic;
        load_pcx(&pic, file.c_str(), f);
        std::fclose(f);
        ASSERT_EQ(pic.get_xsize(), width);
        ASSERT_EQ(pic.get_ysize(), height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                EXPECT_EQ(get_pixel(&pic, x, y), (first + y * width + x) % 251);
            }
        }
        std::string bytes = torv_test::read_file(file);
        ASSERT_GT(bytes.size(), 769u);
        // An 8-bit PCX ends with the marker 12 and 768 palette bytes. The fixture's palette has
        // 6-bit components, hence the shift: stored values from 252 to 255 all compare as 63.
        ASSERT_EQ(bytes[bytes.size() - 769], 12);
        for (int i = 0; i < 768; ++i) {
            ASSERT_EQ(static_cast<unsigned char>(bytes[bytes.size() - 768 + i]) >> 2,
                      lgr_fixture::palette()[i]);
        }
    };
    expect_cut("Q1BODY.pcx", 2, 3, 0);
    expect_cut("Q2BODY.pcx", 2, 3, 6);
    expect_cut("QFRAME.pcx", 2, 3, 24 * 6);
    expect_cut("rock.pcx", 7, 2, 25 * 6);
    expect_cut("later.pcx", 1, 1, 25 * 6 + 14);
    EXPECT_FALSE(std::fopen("hole.pcx", "rb"));
}

// Each step repairs the fault of the one before, so the splitter gets further each time: no
// picture, one too short for a palette, a wrong palette marker, no TGA files, and a cut-off
// header.
TEST(LgrSplitter, Refusals) {
    std::remove("tmp.pcx");
    for (const char* name : LGR_FIXED_PICTURES) {
        std::remove((std::string(name) + ".tga").c_str());
    }
    EXPECT_FATAL(split_common_palette_picture(), "Could not open PCX file!:");
    torv_test::write_file("tmp.pcx", "short");
    EXPECT_FATAL(split_common_palette_picture(), "Error 769 in PCX file!: ");
    std::string good = lgr_fixture::pcx_filled(4, 4, 1);
    std::string bad = good;
    bad[bad.size() - 769] = 11;
    torv_test::write_file("tmp.pcx", bad);
    EXPECT_FATAL(split_common_palette_picture(), "Palette error 0x0C in PCX file!: ");
    torv_test::write_file("tmp.pcx", good);
    torv_test::write_file("pictures.lst", "");
    // A fixed picture must have its TGA file, unlike a listed one, which is skipped without it.
    EXPECT_FATAL(split_common_palette_picture(), "Cannot open TGA file!");
    for (const char* name : LGR_FIXED_PICTURES) {
        write_tga_header(std::string(name) + ".tga", 1, 1);
    }
    torv_test::write_file("QFRAME.tga", "short");
    EXPECT_FATAL(split_common_palette_picture(), "Could not read from TGA file!");
}

}  // namespace
