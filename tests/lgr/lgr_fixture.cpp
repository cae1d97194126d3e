/*
 * Makes the input for the graphics set tests: small pictures whose pixels follow from simple
 * formulas, so a test can work out what to expect at a position instead of keeping image files.
 * The pictures are encoded by the game's own picture code and held as bytes under their file
 * names. From there they are either written out as a directory for the builder, or joined into a
 * finished set in memory, which can then be installed where sets are loaded from.
 */
#include "lgr_fixture.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

#include "image/picture.h"
#include "lgr/graphics_set_builder.h"
#include "lgr/picture_list.h"
#include "support/fatal_test.h"

namespace lgr_fixture {

namespace {

// Components run from 0 to 63. Entries not set below share one grey, so the few that differ can be
// told apart from the rest.
unsigned char* make_palette() {
    static unsigned char p[768];
    for (int i = 0; i < 256; ++i) {
        p[3 * i] = 30;
        p[3 * i + 1] = 30;
        p[3 * i + 2] = 30;
    }
    auto set = [](int i, int r, int g, int b) {
        p[3 * i] = static_cast<unsigned char>(r);
        p[3 * i + 1] = static_cast<unsigned char>(g);
        p[3 * i + 2] = static_cast<unsigned char>(b);
    };
    set(7, 1, 0, 0);
    set(9, 0, 1, 0);
    set(50, 19, 19, 19);
    set(51, 20, 0, 0);
    set(100, 63, 63, 63);
    set(200, 63, 63, 63);
    return p;
}

std::string le32(std::int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) {
        s[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    }
    return s;
}

}  // namespace

const unsigned char* palette() {
    static const unsigned char* p = make_palette();
    return p;
}

// The picture code saves to a file, so the bytes take a detour through fixture.pcx in the current
// directory; a caller's own file of that name would be lost. Only the low byte of a pixel value is
// kept.
std::string pcx(int width, int height, const pixel_fn& pixel) {
    picture pic(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pic.put_pixel(x, y, static_cast<unsigned char>(pixel(x, y)));
        }
    }
    pic.save("fixture.pcx", palette());
    std::string bytes = torv_test::read_file("fixture.pcx");
    std::remove("fixture.pcx");
    return bytes;
}

std::string pcx_filled(int width, int height, int colour) {
    return pcx(width, height, [colour](int, int) { return colour; });
}

// The bike's number shifts the whole pattern, so the two bikes differ at every position: (10, 2)
// is 76 for bike 0 and 87 for bike 1.
int bike_pixel(int bike, int x, int y) {
    return (x * 7 + y * 3 + bike * 11) % 256;
}

// Bands of 12 rows. The 110 rows of QCOLORS give 150 to 159, the last band having only two rows.
int colours_pixel(int, int y) {
    return 150 + y / 12;
}

namespace {

int fixed_index(const std::string& name) {
    for (int i = 0; i < LGR_FIXED_PICTURE_COUNT; ++i) {
        if (name == LGR_FIXED_PICTURES[i]) {
            return i;
        }
    }
    return -1;
}

}  // namespace

// A different colour for each fixed picture, so a mixed-up part shows. A name that is not in the
// list gives 19, from the index -1.
int part_colour(const std::string& fixed_name) {
    return 20 + fixed_index(fixed_name);
}

// Frames of 40 x 40 side by side, each in its own colour with a 0 in its top left pixel. A width
// of 80 gives 100 for x below 40 and 101 from there on.
std::string strip(int width) {
    return pcx(width, 40, [](int x, int y) { return (x % 40 == 0 && y == 0) ? 0 : 100 + x / 40; });
}

std::vector<stored> fixed_pictures() {
    std::vector<stored> out;
    for (const char* name : LGR_FIXED_PICTURES) {
        std::string n = name;
        std::string bytes;
        if (n == "Q1BIKE" || n == "Q2BIKE") {
            int bike = n == "Q1BIKE" ? 0 : 1;
            bytes = pcx(360, 300, [bike](int x, int y) { return bike_pixel(bike, x, y); });
        } else if (n == "QCOLORS") {
            bytes = pcx(10, 110, colours_pixel);
        } else if (n == "QKILLER" || n == "QEXIT") {
            bytes = strip(n == "QKILLER" ? 80 : 40);
        } else if (n == "QFRAME") {
            bytes = pcx(16, 8, [](int x, int y) { return x + y; });
        } else {
            bytes = pcx_filled(12, 8, part_colour(n));
        }
        out.push_back({n + ".pcx", bytes});
    }
    return out;
}

const char* const BASE_LIST = "sky text 500 s\nground text 100 g\n";

std::vector<stored> base_pictures() {
    std::vector<stored> out = fixed_pictures();
    out.push_back({"qfood1.pcx", strip(40)});
    out.push_back({"sky.pcx", pcx(250, 4, [](int x, int y) { return (x * 3 + y * 5) % 256; })});
    out.push_back({"ground.pcx", pcx(600, 3, [](int x, int y) { return (x + y * 7) % 256; })});
    return out;
}

// A negative count stands for the true number of pictures; another value is written as it is, even
// if it disagrees with them. Pictures are stored in the order given.
std::string assemble(const std::string& list_text, const std::vector<stored>& pictures, int count) {
    picture_list list;
    parse_pictures_lst(list_text, list, "memory!");
    std::FILE* f = std::fopen("block.tmp", "wb");
    EXPECT_TRUE(f);
    EXPECT_TRUE(write_picture_list_block(f, list));
    std::fclose(f);
    std::string block = torv_test::read_file("block.tmp");
    std::remove("block.tmp");

    std::string out = "LGR12";
    out += le32(count < 0 ? static_cast<std::int32_t>(pictures.size()) : count);
    out += block;
    for (const stored& s : pictures) {
        std::string name(20, '\0');
        // The name overwrites the start of 20 zero bytes. One longer than 20 would widen the field
        // and shift all that follows.
        name.replace(0, s.name.size(), s.name);
        out += name;
        out += le32(static_cast<std::int32_t>(s.bytes.size()));
        out += s.bytes;
    }
    out += le32(187565543);
    return out;
}

void install(const std::string& set_name, const std::string& bytes) {
    ::mkdir("lgr", 0755);
    torv_test::write_file("lgr/" + set_name + ".lgr", bytes);
}

// Removes nothing: pictures from an earlier call stay unless they are written again.
void write_directory(const std::vector<stored>& pictures, const std::string& list_text) {
    for (const stored& s : pictures) {
        torv_test::write_file(s.name, s.bytes);
    }
    torv_test::write_file("pictures.lst", list_text);
}

}  // namespace lgr_fixture
