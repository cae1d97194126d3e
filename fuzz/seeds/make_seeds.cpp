// Writes the seed inputs of the fuzz targets: files made by the program's own
// writers, edge cases cut or patched from them, and (when a content build is
// given) a few small real files of the shipped content.
//
//   torv_fuzz_seeds OUTPUT_DIR [CONTENT_DIR]
//
// OUTPUT_DIR gets one directory per target. Names starting with "ok-" must
// load, "bad-" must be refused (the replay test holds the readers to it);
// other names may go either way.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "base/fatal.h"
#include "base/scramble.h"
#include "image/font.h"
#include "image/picture.h"
#include "level/level.h"
#include "level/level_file_format.h"
#include "lgr/graphics_set_builder.h"
#include "replay/recorder.h"
#include "sim/bike.h"
#include "sim/flag_tag.h"
#include "sim/rider_state.h"
#include "state/state.h"

namespace fs = std::filesystem;

namespace {

using bytes = std::string;

// Held as an absolute path, set once in main before the seed functions run, because
// build_small_set and clear_state_image change the current directory for a while and a relative
// path would then point elsewhere.
fs::path output_root;

// Reads the whole file in binary mode. A file that cannot be opened ends the program with status
// 1, so a caller either gets the bytes or does not continue; an empty file gives an empty string.
// This is why copy_real tests for the file first.
bytes read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_seeds: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the target's directory on first use and replaces a file of the same name. Nothing is
// deleted, so a seed that was renamed here stays in OUTPUT_DIR under its old name until someone
// removes it.
void put(const std::string& target, const std::string& name, const bytes& data) {
    fs::create_directories(output_root / target);
    std::ofstream out(output_root / target / name, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Overwrites four bytes in place, lowest byte first, whatever the host's byte order. The caller
// must make sure that at + 4 does not pass the end, since the string is not grown. Going through
// uint32_t keeps the shifts well defined for negative values: -5 becomes FB FF FF FF.
void put_i32(bytes& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    }
}

// Takes an int rather than a 16-bit type so that out-of-range fields can be written as plain
// numbers: 0xFFFF stores FF FF, which a signed 16-bit read sees as -1. Higher bits are dropped.
void put_u16(bytes& b, std::size_t at, int v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Copies the double in the host's own byte order, unlike put_i32 above. The memcpy allows offsets
// that are not multiples of 8, such as POLYGON_COUNT_AT, which is 130.
void put_f64(bytes& b, std::size_t at, double v) {
    std::memcpy(&b[at], &v, 8);
}

// Counterpart of put_i32. The cast to unsigned char matters: a byte of 0x80 or more in a signed
// char would be sign-extended and set all the higher bits of the result.
std::int32_t get_i32(const bytes& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    }
    return static_cast<std::int32_t>(v);
}

// Works on its own copy, so the argument keeps its length and the caller has to use the returned
// string. The seeds below rely on this to build several trailers from the same rich_bytes.
bytes append_i32(bytes b, std::int32_t v) {
    b.resize(b.size() + 4);
    put_i32(b, b.size() - 4, v);
    return b;
}

// A scratch directory for the writers, removed at the end.
fs::path scratch;

// Names are shared within the whole run: a writer given a name used before replaces that file, so
// the helpers read their file back straight after writing it.
fs::path in_scratch(const std::string& name) {
    return scratch / name;
}

// ---------------------------------------------------------------------------
// Levels

constexpr std::size_t POLYGON_COUNT_AT = 130;
// A polygon is stored as a 4-byte grass flag, a 4-byte vertex count and 16 bytes for each vertex.
// So +4 from here is the first polygon's vertex count and +8 is the x of its first vertex.
constexpr std::size_t FIRST_POLYGON_AT = LEVEL_HEADER_SIZE;

// Leaves the file in the scratch directory after returning its bytes. level_seeds depends on that:
// it loads rich.lev again from there to add the best times.
bytes save_level(level& level, const std::string& name) {
    level.save_path(in_scratch(name).string());
    return read_all(in_scratch(name));
}

// Builds two valid levels, the plain one of a new level object and a rich one, and derives the
// other seeds by patching copies of their bytes. The offsets used for patching hold for the plain
// level: one polygon of four vertices, two objects and no pictures, so its picture count is the
// last 8 bytes of the file.
void level_seeds() {
    level fresh;
    const bytes plain = save_level(fresh, "new.lev");
    put("level", "ok-new.lev", plain);

    // More of everything: nested and grass polygons, every object kind,
    // pictures and a texture with a mask.
    level rich;
    const vec2 inner[4] = {{-5, -4}, {5, -4}, {5, -1}, {-5, -1}};
    // Index 0 holds the polygon that a new level starts with, and objects 0 and 1 are taken in the
    // same way, so the additions begin at polygon 1 and object 2.
    rich.polygons[1] = new polygon(inner, 4, 0);
    const vec2 grass[3] = {{-20, 1}, {-10, 1}, {-15, 1.5}};
    rich.polygons[2] = new polygon(grass, 3, 1);
    rich.objects[2] = new level_object(vec2(0, -2), OBJECT_FOOD, FOOD_GRAVITY_UP, 3);
    rich.objects[3] = new level_object(vec2(10, 0), OBJECT_KILLER);
    rich.objects[4] = new level_object(vec2(-10, 0), OBJECT_FOOD, FOOD_GRAVITY_NONE, 8);
    level_picture* plant = new level_picture();
    // A picture entry is filled in one of two ways: this one names a picture and leaves texture
    // and mask alone, while the next one names a texture with a mask and leaves the picture name
    // alone.
    std::strcpy(plant->picture, "bush");
    plant->pos = vec2(3, -1);
    plant->depth = 500;
    plant->clipping = CLIPPING_SKY;
    rich.pictures[0] = plant;
    level_picture* patch = new level_picture();
    std::strcpy(patch->texture, "stone");
    std::strcpy(patch->mask, "mcircle");
    patch->pos = vec2(-3, 1);
    patch->depth = 999;
    patch->clipping = CLIPPING_GROUND;
    rich.pictures[1] = patch;
    std::strcpy(rich.level_name, "Rich level");
    rich.locked = 1;
    rich.topology_errors = 1;
    const bytes rich_bytes = save_level(rich, "rich.lev");
    put("level", "ok-rich.lev", rich_bytes);

    // With a best-times trailer.
    std::unique_ptr<level> loaded(level::read_path(in_scratch("rich.lev").string()));
    // Each count has to agree with the number of times and names filled in below it. The single
    // table uses name1 alone, the multi table a pair of names for each time.
    loaded->best_times_tables.single.count = 2;
    loaded->best_times_tables.single.time[0] = 1234;
    loaded->best_times_tables.single.time[1] = 5678;
    std::strcpy(loaded->best_times_tables.single.name1[0], "ANNA");
    std::strcpy(loaded->best_times_tables.single.name1[1], "BELA");
    loaded->best_times_tables.multi.count = 1;
    loaded->best_times_tables.multi.time[0] = 999;
    std::strcpy(loaded->best_times_tables.multi.name1[0], "ANNA");
    std::strcpy(loaded->best_times_tables.multi.name2[0], "BELA");
    // This rewrites the scratch file with the trailer after the level data. rich_bytes was read
    // before that, so its size is the offset where the trailer starts.
    loaded->save_best_times_path(in_scratch("rich.lev").string());
    const bytes with_trailer = read_all(in_scratch("rich.lev"));
    put("level", "ok-trailer.lev", with_trailer);
    const std::size_t trailer_at = rich_bytes.size();

    // Names filling their whole fields: the reader ends them itself.
    bytes names = plain;
    // The four fields of 51, 16, 10 and 10 bytes make 87, which from 43 ends exactly at 130,
    // POLYGON_COUNT_AT. One byte more would damage the polygon count and turn this into a
    // different test.
    std::memset(&names[43], 'A', 51 + 16 + 10 + 10);
    put("level", "ok-names-unterminated.lev", names);
    // Only "@@^" of the magic is checked.
    bytes magic = plain;
    magic[3] = 'x';
    magic[4] = 'y';
    put("level", "ok-magic-tail.lev", magic);

    // Cut short at many places: header, names, counts, polygon, objects, pictures.
    for (std::size_t cut : {0, 3, 10, 20, 60, 135, 150, 160}) {
        put("level", "bad-cut-" + std::to_string(cut) + ".lev", plain.substr(0, cut));
    }
    put("level", "bad-cut-rich-end.lev", rich_bytes.substr(0, rich_bytes.size() - 3));
    // A trailer cut short, or with a wrong end marker, is ignored.
    put("level", "ok-trailer-cut.lev", with_trailer.substr(0, trailer_at + 100));
    bytes wrong_end = with_trailer;
    // The end marker is the last four bytes of the file, so overwriting them leaves the start
    // marker and the block itself as they were.
    put_i32(wrong_end, wrong_end.size() - 4, 12345);
    put("level", "ok-trailer-wrong-end.lev", wrong_end);
    // A trailer whose tables are impossible (count 11, names without zero).
    bytes odd_table = rich_bytes;
    best_times_tables block{};
    block.single.count = 11;
    std::memset(block.multi.name1, 'Z', sizeof block.multi.name1);
    block.multi.count = 3;
    // The block has to be scrambled with the level key before it is appended, because the reader
    // will unscramble it. The two markers around it are stored as they are.
    scramble(&block, sizeof block, level_file_key);
    odd_table = append_i32(odd_table, BEST_TIMES_START_MARKER);
    odd_table.append(reinterpret_cast<const char*>(&block), sizeof block);
    odd_table = append_i32(odd_table, BEST_TIMES_END_MARKER);
    put("level", "ok-trailer-impossible-table.lev", odd_table);
    // Only the start marker, then garbage.
    put("level", "ok-trailer-marker-only.lev", append_i32(rich_bytes, BEST_TIMES_START_MARKER));

    // Counts that overrun the file or make no sense.
    const double counts[] = {300.0,
                             301.0,
                             0.0,
                             -1.0,
                             2.9,
                             1e300,
                             -1e300,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()};
    int k = 0;
    // One index serves both file names of a value, so the numbers tell which value is meant: 2.9
    // has index 4 and gives bad-polygon-count-4.lev and ok-object-count-4.lev. Inserting a value
    // renames the seeds after it.
    for (double c : counts) {
        bytes b = plain;
        put_f64(b, POLYGON_COUNT_AT, c);
        put("level", "bad-polygon-count-" + std::to_string(k) + ".lev", b);
        bytes o = plain;
        // The object count directly follows the 8-byte polygon count in the header, ahead of the
        // polygons themselves.
        put_f64(o, POLYGON_COUNT_AT + 8, c);
        // 2.9 objects read as the two the file has.
        put("level",
            (c == 2.9 ? "ok-" : "bad-") + std::string("object-count-") + std::to_string(k) + ".lev",
            o);
        ++k;
    }
    // A vertex count far beyond the file, and one just outside the limits.
    for (std::int32_t n : {2, 1001, 0x7FFFFFFF, -5}) {
        bytes b = plain;
        put_i32(b, FIRST_POLYGON_AT + 4, n);
        put("level", "bad-vertex-count-" + std::to_string(n) + ".lev", b);
    }
    // A picture count of 5000 with no pictures in the file.
    bytes pictures = plain;
    // The count of a level without pictures is the last thing in its file, so it can be found from
    // the end.
    put_f64(pictures, pictures.size() - 8, 5000.0);
    put("level", "bad-picture-count-overrun.lev", pictures);
    bytes pictures_over = plain;
    put_f64(pictures_over, pictures_over.size() - 8, 5001.0);
    put("level", "bad-picture-count-5001.lev", pictures_over);
    // A moved vertex without a new integrity sum.
    bytes moved = plain;
    double x;
    std::memcpy(&x, &moved[FIRST_POLYGON_AT + 8], 8);
    // The sum stored in the header was computed from the old coordinate. The file keeps its length
    // and structure, so the mismatch is what there is to find.
    put_f64(moved, FIRST_POLYGON_AT + 8, x + 1.0);
    put("level", "bad-checksum.lev", moved);
    // A food animation out of range (objects follow the one polygon).
    bytes anim = plain;
    const std::size_t objects_at = FIRST_POLYGON_AT + 8 + 16 * 4;  // grass, count, 4 vertices
    // The animation number lies 24 bytes into an object's record. ok-rich.lev has a food object
    // with animation 8, and 9 is the next value up.
    put_i32(anim, objects_at + 24, 9);
    put("level", "bad-object-anim.lev", anim);
}

// ---------------------------------------------------------------------------
// PCX and SPR

picture* pattern_picture(int w, int h, int variety) {
    picture* p = new picture(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p->put_pixel(x, y,
                         static_cast<unsigned char>(variety ? (x * 7 + y * 13) % variety : 0));
        }
    }
    return p;
}

// Deletes the picture, so p must come from new and must not be used afterwards. With palette false
// the writer is given a null palette instead of the 768 bytes built here.
bytes save_pcx(picture* p, const std::string& name, bool palette) {
    unsigned char pal[768];
    for (int i = 0; i < 768; ++i) {
        pal[i] = static_cast<unsigned char>((i * 5) % 64);
    }
    p->save(in_scratch(name).c_str(), palette ? pal : nullptr);
    delete p;
    return read_all(in_scratch(name));
}

// A header of our own making, for the cases the writer never produces.
bytes pcx_header(int xmin, int ymin, int xmax, int ymax, int bytes_per_line) {
    bytes h(128, '\0');
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = 8;
    put_u16(h, 4, xmin);
    put_u16(h, 6, ymin);
    put_u16(h, 8, xmax);
    put_u16(h, 10, ymax);
    h[65] = 1;
    put_u16(h, 66, bytes_per_line);
    return h;
}

// The marker byte 12 and 256 colours of three bytes make 769. The colour bytes count up and wrap
// round after 255.
bytes palette_trailer() {
    bytes t(769, '\0');
    t[0] = 12;
    for (int i = 1; i < 769; ++i) {
        t[i] = static_cast<char>(i & 0xFF);
    }
    return t;
}

void pcx_seeds() {
    put("pcx", "ok-1x1.pcx", save_pcx(pattern_picture(1, 1, 0), "a.pcx", true));
    put("pcx", "ok-odd-7x3.pcx", save_pcx(pattern_picture(7, 3, 200), "b.pcx", true));
    put("pcx", "ok-runs-100x3.pcx", save_pcx(pattern_picture(100, 3, 0), "c.pcx", true));
    // With 256 colours some pixels reach 192 and more: at x 0, y 15 the value is 195. PCX marks a
    // run by the two top bits of a byte, so such a pixel cannot be stored as a bare byte and needs
    // a run of length one.
    put("pcx", "ok-colours-16x16.pcx", save_pcx(pattern_picture(16, 16, 256), "d.pcx", false));

    // Odd width padded to an even line; the padding byte is dropped.
    bytes padded = pcx_header(0, 0, 2, 1, 4);
    // Two lines of four bytes, 1 2 3 9 and 4 5 6 9, of which the 9 is padding. The explicit length
    // keeps the string independent of any zero byte among the data.
    padded += std::string("\x01\x02\x03\x09\x04\x05\x06\x09", 8);
    put("pcx", "ok-padded.pcx", padded + palette_trailer());
    // A window that does not start at 0.
    bytes window = pcx_header(10, 5, 19, 6, 10);
    // The window is 10 to 19 by 5 to 6, so 10 by 2 pixels. 0xCA is a run of ten (0xCA & 0x3F), and
    // each line is one run, of colour 7 and then of colour 8.
    window += std::string("\xCA\x07\xCA\x08", 4);
    put("pcx", "ok-window.pcx", window + palette_trailer());
    // A run reaching past the line: the surplus is dropped.
    bytes long_run = pcx_header(0, 0, 3, 1, 4);
    // 0xFF is a run of 63 on a line of four bytes. The second line is a proper run of four, 0xC4,
    // so it shows whether the reader begins the next line at the right byte.
    long_run += std::string("\xFF\x05\xC4\x06", 4);
    put("pcx", "ok-run-past-line.pcx", long_run + palette_trailer());
    // Without a palette the picture still reads.
    bytes no_palette = pcx_header(0, 0, 1, 0, 2);
    no_palette += std::string("\x01\x02", 2);
    put("pcx", "ok-no-palette.pcx", no_palette);
    // Bytes per line smaller than the width, and zero.
    bytes narrow = pcx_header(0, 0, 7, 1, 2);
    // Eight pixels across but two bytes per line, so the four bytes here are all the data the
    // header promises for both lines.
    narrow += std::string("\x01\x02\x03\x04", 4);
    put("pcx", "narrow-lines.pcx", narrow + palette_trailer());
    put("pcx", "zero-lines.pcx", pcx_header(0, 0, 3, 3, 0) + palette_trailer());

    put("pcx", "bad-empty.pcx", "");
    put("pcx", "bad-short-header.pcx", pcx_header(0, 0, 3, 3, 4).substr(0, 60));
    bytes version = pcx_header(0, 0, 3, 3, 4);
    version[1] = 3;
    put("pcx", "bad-version.pcx", version);
    bytes planes = pcx_header(0, 0, 3, 3, 4);
    planes[65] = 3;
    put("pcx", "bad-planes.pcx", planes);
    put("pcx", "bad-no-rows.pcx", pcx_header(0, 0, 3, 3, 4));
    // A run whose value byte is missing: the file ends in the run.
    put("pcx", "bad-run-past-file.pcx", pcx_header(0, 0, 3, 0, 4) + "\xC4");
    // The header claims 32767 by 32767 pixels, more than a billion bytes, and no data follows it.
    // The seed itself is 128 bytes.
    put("pcx", "bad-huge-rows-missing.pcx", pcx_header(0, 0, 32766, 32766, 32767));
}

// make_sprite has to come before write_spr, just as font_seeds calls it before writing its glyphs.
// The picture is deleted here, so p must not be used afterwards.
bytes save_spr(picture* p, const std::string& name) {
    p->make_sprite(0);
    p->write_spr(in_scratch(name).c_str());
    delete p;
    return read_all(in_scratch(name));
}

// Lays out the file as a '-', 16-bit width and height, the pixels, the keyword, a 16-bit list
// length and the list. The length is taken from the list, but the pixels are not compared with w *
// h, which is how the seeds get too few of them. A 1 by 1 picture with the list "K\x01" takes 5 +
// 1 + 7 + 2 + 2 = 17 bytes.
bytes spr_image(int w, int h, const bytes& pixels, const bytes& keyword, const bytes& list) {
    bytes b = "-";
    b.resize(5);
    put_u16(b, 1, w);
    put_u16(b, 3, h);
    b += pixels + keyword;
    bytes length(2, '\0');
    put_u16(length, 0, static_cast<int>(list.size()));
    return b + length + list;
}

// The length is given because the zero belongs to the keyword; built from the literal alone, the
// string would end before it. The run lists below contain no zero byte and can be passed as plain
// literals.
const bytes SPRITE_KEYWORD("SPRITE\0", 7);

void spr_seeds() {
    put("spr", "ok-3x2.spr", save_spr(pattern_picture(3, 2, 3), "a.spr"));
    put("spr", "ok-40x5.spr", save_spr(pattern_picture(40, 5, 5), "b.spr"));
    put("spr", "ok-1x1.spr", save_spr(pattern_picture(1, 1, 0), "c.spr"));

    // Run lists that do not fit the picture: drawing stays inside it.
    put("spr", "ok-list-past-row.spr",
        spr_image(3, 2, "abcdef", SPRITE_KEYWORD, "K\xFFN\x01K\x02"));
    put("spr", "ok-list-short.spr", spr_image(3, 2, "abcdef", SPRITE_KEYWORD, "K"));
    // Taken as pairs, 200 times 'K' is 100 runs of 75 pixels each, since 'K' is 75, for a picture
    // of two pixels.
    put("spr", "ok-list-long.spr", spr_image(2, 1, "ab", SPRITE_KEYWORD, bytes(200, 'K')));
    put("spr", "bad-list-kind.spr", spr_image(3, 2, "abcdef", SPRITE_KEYWORD, "X\x03K\x03"));

    put("spr", "bad-empty.spr", "");
    put("spr", "bad-magic.spr", "+" + spr_image(1, 1, "a", SPRITE_KEYWORD, "K\x01").substr(1));
    put("spr", "bad-zero-width.spr", spr_image(0, 3, "", SPRITE_KEYWORD, "K\x01"));
    // The height is stored as FF FF, which is -1 when read as a signed 16-bit number.
    put("spr", "bad-negative-height.spr", spr_image(2, 0xFFFF, "ab", SPRITE_KEYWORD, "K\x01"));
    put("spr", "bad-pixels-short.spr", spr_image(20, 20, "abc", SPRITE_KEYWORD, "K\x01"));
    put("spr", "bad-huge-pixels-missing.spr",
        spr_image(32767, 32767, "abc", SPRITE_KEYWORD, "K\x01"));
    put("spr", "bad-keyword.spr", spr_image(1, 1, "a", bytes("SPRITF\0", 7), "K\x01"));
    put("spr", "bad-list-zero.spr", spr_image(1, 1, "a", SPRITE_KEYWORD, ""));
    bytes cut = spr_image(1, 1, "a", SPRITE_KEYWORD, "K\x01N\x01");
    // The stored list length still says 4 while two bytes of the list are left.
    put("spr", "bad-list-cut.spr", cut.substr(0, cut.size() - 2));
}

// ---------------------------------------------------------------------------
// Fonts

void font_seeds() {
    std::vector<font_file_glyph> glyphs;
    // Owns the pictures while glyphs holds bare pointers to them, so it must live until
    // write_font_file has returned. Growing the vector moves the unique_ptrs but not the pictures,
    // so the pointers already handed out stay valid.
    std::vector<std::unique_ptr<picture>> pictures;
    const unsigned char codes[] = {'A', 'b', '0', 200};
    short offset = -2;
    for (unsigned char c : codes) {
        // The widths come out as 4, 5, 3 and 3, and the offsets run from -2 to 1, so the font has
        // glyphs of different widths and negative, zero and positive offsets. Code 200 covers the
        // range above 127.
        pictures.emplace_back(pattern_picture(3 + c % 4, 5, 3));
        pictures.back()->make_sprite(0);
        glyphs.push_back({c, offset++, pictures.back().get()});
    }
    write_font_file(in_scratch("a.abc").c_str(), glyphs);
    const bytes font = read_all(in_scratch("a.abc"));
    put("font", "ok-four-glyphs.abc", font);

    bytes zero = font;
    put_u16(zero, 4, 0);
    put("font", "bad-count-0.abc", zero);
    bytes many = font;
    put_u16(many, 4, 300);
    put("font", "bad-count-300.abc", many);
    bytes more = font;
    put_u16(more, 4, 5);
    put("font", "bad-count-beyond-glyphs.abc", more);
    bytes twice = font;
    // The first keyword starts at 6, so a search from 7 finds that of the second glyph. Its code
    // is the byte after the seven of the keyword, and 'A' is already the code of the first glyph.
    const std::size_t second = font.find(std::string("EGYMIX\0", 7), 7);
    twice[second + 7] = static_cast<char>('A');
    put("font", "bad-duplicate-code.abc", twice);
    bytes keyword = font;
    keyword[7] = 'Q';
    put("font", "bad-keyword.abc", keyword);
    bytes magic = font;
    magic[2] = '2';
    put("font", "bad-magic.abc", magic);
    for (std::size_t cut : {0, 4, 9, 20, 40}) {
        put("font", "bad-cut-" + std::to_string(cut) + ".abc", font.substr(0, cut));
    }
    put("font", "bad-cut-end.abc", font.substr(0, font.size() - 1));
}

// ---------------------------------------------------------------------------
// Graphics sets

void write_pcx_file(const fs::path& dir, const std::string& name, int w, int h, int variety) {
    picture* p = pattern_picture(w, h, variety);
    unsigned char pal[768];
    for (int i = 0; i < 768; ++i) {
        pal[i] = static_cast<unsigned char>((i * 3) % 64);
    }
    p->save((dir / name).c_str(), pal);
    delete p;
}

// Puts a complete set of source pictures and a pictures.lst in a scratch directory and lets the
// program's own writer pack them. Pictures are tiny where possible; the names singled out below
// get larger sizes. lgr_seeds patches the result, so this file has to be valid.
bytes build_small_set() {
    const fs::path dir = in_scratch("set");
    fs::create_directories(dir);
    for (const char* fixed : LGR_FIXED_PICTURES) {
        std::string name = fixed;
        for (char& c : name) {
            // The cast to unsigned char is needed because tolower is undefined for negative values
            // other than EOF, which a signed char can be.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        int w = 8;
        int h = 8;
        if (name == "qexit") {
            w = 40;
            h = 40;
        } else if (name == "qkiller") {
            w = 80;
            h = 40;
        } else if (name == "qcolors") {
            h = 110;
        } else if (name == "q1bike" || name == "q2bike") {
            w = 40;
            h = 40;
        }
        write_pcx_file(dir, name + ".pcx", w, h, 5);
    }
    write_pcx_file(dir, "qfood1.pcx", 40, 40, 4);
    write_pcx_file(dir, "qfood2.pcx", 80, 40, 4);
    write_pcx_file(dir, "sky.pcx", 16, 8, 9);
    write_pcx_file(dir, "ground.pcx", 30, 4, 9);
    write_pcx_file(dir, "qgrass.pcx", 10, 6, 3);
    write_pcx_file(dir, "stone.pcx", 12, 9, 4);
    write_pcx_file(dir, "bush.pcx", 9, 7, 3);
    write_pcx_file(dir, "mcircle.pcx", 6, 6, 2);
    write_pcx_file(dir, "qup_00.pcx", 5, 4, 2);
    write_pcx_file(dir, "qdown_01.pcx", 5, 4, 2);
    // The stream is a temporary, so it is closed and flushed at the end of this statement, before
    // write_lgr_file needs the list. The ten calls above supply the pictures for the first ten
    // names; the last one, unused, is marked opti and has no such call.
    std::ofstream(dir / "pictures.lst") << "qfood1 pict 500 u\n"
                                           "qfood2 pict 500 u\n"
                                           "sky text 800 S\n"
                                           "ground text 700 G br\n"
                                           "qgrass text 450 G\n"
                                           "stone text 500 U t0\n"
                                           "bush pict 560 S\n"
                                           "mcircle mask\n"
                                           "qup_00 pict 600 g\n"
                                           "qdown_01 pict 600 g\n"
                                           "unused opti\n";
    const fs::path here = fs::current_path();
    // write_lgr_file is given a bare file name and works in the current directory, so that has to
    // be the directory of the pictures. The scratch path is absolute, so dir still resolves after
    // the change, and the old directory is restored before returning.
    fs::current_path(dir);
    write_lgr_file("small.lgr");
    fs::current_path(here);
    return read_all(dir / "small.lgr");
}

// Offset of the first stored picture: header (9) and the list block.
std::size_t first_stored_picture(const bytes& set) {
    const std::int32_t n = get_i32(set, 13);
    return 9 + 8 + static_cast<std::size_t>(n) * (10 + 16);
}

void lgr_seeds() {
    const bytes set = build_small_set();
    put("lgr", "ok-small.lgr", set);
    const std::size_t first = first_stored_picture(set);
    // A stored picture begins with a 20-byte name and a 4-byte size, and its PCX data starts at
    // +24.
    const std::int32_t first_size = get_i32(set, first + 20);
    // Variants refused early keep only the bytes up to the refusal and a
    // little more, so that the corpus stays small.
    const std::size_t header_part = first + 24 + 200;
    const std::size_t first_picture_part = first + 24 + static_cast<std::size_t>(first_size) + 40;
    // Cuts the set to keep bytes first and patches afterwards, so the offsets a patch writes to
    // must lie below keep. Each call works on its own copy and set is not changed.
    auto variant = [&](const std::string& name, std::size_t keep, auto patch) {
        bytes b = set.substr(0, keep);
        patch(b);
        put("lgr", name, b);
    };

    variant("bad-count-9.lgr", header_part, [](bytes& b) { put_i32(b, 5, 9); });
    variant("bad-count-overrun.lgr", first_picture_part, [](bytes& b) { put_i32(b, 5, 3500); });
    variant("bad-version.lgr", header_part, [](bytes& b) { b[4] = '3'; });
    variant("bad-magic.lgr", header_part, [](bytes& b) { b[0] = 'X'; });
    variant("bad-list-version.lgr", header_part, [](bytes& b) { put_i32(b, 9, 1001); });
    variant("bad-list-count-5000.lgr", header_part, [](bytes& b) { put_i32(b, 13, 5000); });
    variant("bad-list-count-negative.lgr", header_part, [](bytes& b) { put_i32(b, 13, -1); });
    variant("bad-picture-size-overrun.lgr", first_picture_part,
            [&](bytes& b) { put_i32(b, first + 20, 10000000); });
    variant("bad-picture-size-zero.lgr", header_part, [&](bytes& b) { put_i32(b, first + 20, 0); });
    // A stored name filling its whole field.
    variant("bad-name-unterminated.lgr", first_picture_part,
            [&](bytes& b) { std::memset(&b[first], 'x', 20); });
    // The first stored picture's PCX with a bytes-per-line of 0 and 1.
    for (int bpl : {0, 1}) {
        // The PCX header has its bytes-per-line field at 66, counted from the start of the
        // picture's data at first + 24.
        variant("bad-pcx-lines-" + std::to_string(bpl) + ".lgr", first_picture_part,
                [&](bytes& b) { put_u16(b, first + 24 + 66, bpl); });
    }
    // The first four cuts fall in the 5-byte magic with its version, in the picture count at 5 and
    // in the list version at 9.
    for (std::size_t cut : {0, 4, 8, 12, 100}) {
        put("lgr", "bad-cut-" + std::to_string(cut) + ".lgr", set.substr(0, cut));
    }
    // A PCX with a 128-byte header and a 769-byte palette is at least 897 bytes long, so 300 bytes
    // in is still inside the first picture.
    put("lgr", "bad-cut-inside-picture.lgr", set.substr(0, first + 24 + 300));
}

// ---------------------------------------------------------------------------
// pictures.lst

void picture_list_seeds() {
    put("picture_list", "ok-set.lst",
        "qfood1 pict 500 u\nsky text 800 S\nground\ttext 700 G br\nstone pict 300 g\n"
        "mcircle mask\nmhill mask no\nunused opti\ncloud pict 999 Sky t0\n");
    put("picture_list", "ok-empty.lst", "");
    // The blank line ends the list, so the malformed line after it is not reached and the file
    // still has to load.
    put("picture_list", "ok-ends-at-blank-line.lst", "a pict 1 u\n\nb nonsense\n");
    put("picture_list", "ok-crlf.lst", "a pict 1 u\r\nb mask tr\r\n");
    const char* bad_lines[] = {
        "stone.pcx pict 300 g\n",    // extension
        "toolongname pict 300 g\n",  // over 8 characters
        "stone\n",                   // no type
        "stone picture 300 g\n",     // wrong type
        "stone pict\n",              // no distance
        "stone pict x g\n",          // distance not a number
        "stone pict 1000 g\n",       // distance out of range
        "stone pict -1 g\n",         //
        "stone pict 300\n",          // no clipping
        "stone pict 300 x\n",        // wrong clipping
        "stone pict 300 g zz\n",     // wrong transparency
        "stone mask qq\n",           //
        "stone pict 99999999999999999999 g\n",
    };
    int k = 0;
    // Each line gets a file of its own, so that one refusal cannot hide another. The numbers
    // follow the array, so a new line is best added at its end, which keeps the existing names.
    for (const char* line : bad_lines) {
        put("picture_list", "bad-line-" + std::to_string(k++) + ".lst", line);
    }
    // Seventeen characters of a well-formed line and then 400 of one overlong word, 417 before the
    // newline.
    bytes long_line = "stone pict 300 g " + bytes(400, 'x') + "\n";
    put("picture_list", "bad-long-line.lst", long_line);
    bytes lines;
    for (int i = 0; i < 3001; ++i) {
        lines += "a opti\n";
    }
    put("picture_list", "bad-too-many-lines.lst", lines);
}

// ---------------------------------------------------------------------------
// The archive (directory kept unscrambled: the entry scrambles it)

bytes build_small_archive() {
    const fs::path dir = in_scratch("res");
    fs::create_directories(dir);
    std::ofstream(dir / "desclist.txt") << "1 First\n2 Second\n";
    std::ofstream(dir / "level01.leb") << "@@^!@ not really a level";
    std::ofstream(dir / "small.pcx") << bytes(50, 'p');
    pack_archive(dir.c_str(), in_scratch("small.res").c_str());
    bytes archive = read_all(in_scratch("small.res"));
    // The directory starts at 4, after the member count, which is left alone here.
    scramble_archive_directory(reinterpret_cast<unsigned char*>(&archive[4]));
    return archive;
}

void archive_seeds() {
    const bytes archive = build_small_archive();
    put("archive", "ok-small.res", archive);
    // A directory entry is a 16-byte name, a 4-byte size at +16 and a 4-byte offset at +20. The
    // variants patch the first entry and do not depend on which of the three files it describes.
    const std::size_t entry0 = 4;

    bytes zero = archive;
    put_i32(zero, 0, 0);
    put("archive", "bad-count-0.res", zero);
    bytes many = archive;
    put_i32(many, 0, 151);
    put("archive", "bad-count-151.res", many);
    bytes all = archive;
    // The archive has three members, so a count of 150 makes the unfilled directory slots count as
    // entries too. One more, 151, is refused.
    put_i32(all, 0, 150);
    put("archive", "all-entries.res", all);
    bytes magic = archive;
    put_i32(magic, 4 + ARCHIVE_DIRECTORY_SIZE, 7);
    put("archive", "bad-magic.res", magic);
    // At 24 bytes each, 150 entries after the 4-byte count end at 3604, so the cut at 3605 leaves
    // a single byte of the magic that follows the directory.
    for (std::size_t cut : {0, 3, 100, 3605}) {
        put("archive", "bad-cut-" + std::to_string(cut) + ".res", archive.substr(0, cut));
    }
    // Members that lie outside the file or have no size.
    bytes beyond = archive;
    put_i32(beyond, entry0 + 20, 0x7FFFFFF0);
    put("archive", "member-offset-beyond.res", beyond);
    bytes negative = archive;
    put_i32(negative, entry0 + 20, -100);
    put("archive", "member-offset-negative.res", negative);
    bytes huge = archive;
    put_i32(huge, entry0 + 16, 0x7FFFFFFF);
    put("archive", "member-size-huge.res", huge);
    // Names: unterminated, empty, climbing out, absolute.
    bytes unterminated = archive;
    // Fills the name up to the size field, which starts at the very next byte.
    std::memset(&unterminated[entry0], 'n', 16);
    put("archive", "name-unterminated.res", unterminated);
    const char* escapes[] = {"../../x.txt", "/etc/passwd"};
    int k = 0;
    for (const char* name : escapes) {
        bytes b = archive;
        // Clearing the field first removes the rest of the old name and leaves a terminating zero,
        // as both names are 11 characters long in a field of 16.
        std::memset(&b[entry0], 0, 16);
        std::memcpy(&b[entry0], name, std::strlen(name));
        put("archive", "name-escape-" + std::to_string(k++) + ".res", b);
    }
}

// ---------------------------------------------------------------------------
// lgr\lgrlist.txt

void lgrlist_seeds() {
    put("lgrlist", "ok-sets.txt", "1 default.lgr\n2 desert.lgr\n3 DESERT.LGR\n55 night.lgr\n");
    put("lgrlist", "ok-empty.txt", "");
    put("lgrlist", "escapes.txt",
        "1 ../../x.lgr\n2 /etc/passwd.lgr\n3 ..\\up.lgr\n4 a/b.lgr\n5 .lgr\n6 ..lgr\n"
        "7 abcdefghij.lgr\n8 a.b.lgr\n9 \t  tab.lgr\n10 x.LGRx\n");
    put("lgrlist", "numbers.txt",
        "0 zero.lgr\n56 over.lgr\n-1 minus.lgr\n99999999999999999999 big.lgr\n+3 plus.lgr\n"
        "0x10 hex.lgr\n12\n  14   spaced.lgr  \n");
    // In the second line "3 next.lgr" comes after 58 characters but without a newline, so a reader
    // that takes lines in fixed pieces could mistake it for an entry of its own.
    put("lgrlist", "long-lines.txt",
        "1 " + bytes(60, 'a') + ".lgr\n2 ok.lgr" + bytes(50, ' ') + "3 next.lgr\n");
    put("lgrlist", "no-newline.txt", "1 last.lgr");
    // The length counts both lines of ten bytes, including the zero inside the second name, where
    // a plain literal would have ended.
    put("lgrlist", "binary.txt", bytes("1 \xFF\xFE\x01.lgr\n2 a\0b.lgr\n", 20));
}

// ---------------------------------------------------------------------------
// Replay files

void record(recorder& r, double speed, int samples) {
    bike m{};
    rider_state v{};
    const flag_tag_state flag;  // player A holds it, no touch
    r.begin("QWQUU001.LEV");
    for (int i = 0; i < samples; ++i) {
        const double t = i * SAMPLE_INTERVAL;
        m.chassis.pos = vec2(i * speed, 2.0 + 0.1 * i);
        m.chassis.angle = 0.01 * i;
        m.wheel_front.pos = vec2(i * speed + 0.8, 1.5);
        m.wheel_rear.pos = vec2(i * speed - 0.8, 1.5);
        m.hip = vec2(i * speed, 2.6);
        v.engine = 1.0 + 0.01 * (i % 50);
        v.throttle = static_cast<unsigned char>(i % 2);
        r.store(t, m, v, flag);
        if (i % 25 == 0) {
            r.add_event(t, 1 + i % 5, 0.5, i % 3 - 1);
        }
    }
    r.finish();
}

// Both recorders are filled in either case, and the multiplayer field tells whether the replay has
// one bike or two. The second ride is shorter and goes the other way, so the two blocks differ in
// length and content. Both calls write the same scratch file, which is read back before the next
// one replaces it.
bytes save_replay(bool two_bikes) {
    recording recorders;
    record(recorders.a, 0.05, 90);
    record(recorders.b, -0.03, 40);
    recorders.multiplayer = two_bikes ? 1 : 0;
    replay_save_path(recorders, in_scratch("a.rec").string(), 4242, two_bikes ? 1 : 0);
    return read_all(in_scratch("a.rec"));
}

void replay_seeds() {
    const bytes one = save_replay(false);
    const bytes two = save_replay(true);
    put("replay", "ok-one-bike.rec", one);
    put("replay", "ok-two-bikes.rec", two);
    for (std::size_t cut : {0, 4, 8, 12, 30, 100}) {
        put("replay", "bad-cut-" + std::to_string(cut) + ".rec", one.substr(0, cut));
    }
    put("replay", "bad-cut-end.rec", one.substr(0, one.size() - 1));
    // Player A's ride is the same in both files, so the two-bike file cut at the one-bike size
    // plus 8 keeps only the first bytes of player B's block.
    put("replay", "bad-two-bikes-second-missing.rec", two.substr(0, one.size() + 8));
    bytes version = one;
    put_i32(version, 4, RECORDER_VERSION + 1);
    put("replay", "bad-version.rec", version);
    bytes claims_two = one;
    // The word at 8 says whether there are two bikes. Setting it in a one-bike file makes the
    // reader look for a second block that is not there.
    put_i32(claims_two, 8, 1);
    put("replay", "bad-claims-two-bikes.rec", claims_two);
    // Counts in the block: every 32-bit word of the first 64 bytes in turn
    // set to a value beyond the limits, so that the sample and event counts
    // are among them whatever their place.
    for (std::size_t at = 12; at + 4 <= 44 && at + 4 <= one.size(); at += 4) {
        for (std::int32_t v : {-1, 0x7FFFFFFF}) {
            bytes b = one;
            put_i32(b, at, v);
            put("replay", "word-" + std::to_string(at) + "-" + std::to_string(v) + ".rec", b);
        }
    }
}

// ---------------------------------------------------------------------------
// state.dat (fields kept unscrambled: the entry scrambles them)

bytes clear_state_image(state& s) {
    const fs::path here = fs::current_path();
    fs::current_path(scratch);
    s.save();
    bytes image = read_all(scratch / "state.dat");
    fs::current_path(here);
    // Unscramble each field (the writer scrambles them one by one).
    std::size_t at = 4;
    // These must follow the writer's fields in order and size, as each was scrambled on its own. A
    // wrong or missing entry shifts at and garbles that field and everything after it, so a field
    // added to the state file needs its entry here as well. The first 4 bytes, the version, are
    // not scrambled and are skipped.
    const std::size_t sizes[] = {sizeof s.times,
                                 sizeof s.players,
                                 sizeof s.player_count,
                                 sizeof s.player_a,
                                 sizeof s.player_b,
                                 4,
                                 4,
                                 4,
                                 4,
                                 4,
                                 4,
                                 4,
                                 4,
                                 sizeof s.keys_a,
                                 sizeof s.keys_b,
                                 4,
                                 4,
                                 4,
                                 sizeof s.editor_file,
                                 sizeof s.external_file};
    for (std::size_t n : sizes) {
        scramble(&image[at], n, state_dat_key);
        at += n;
    }
    return image;
}

// Fills a state with two players and one best time and derives the refused and doubtful variants
// from its unscrambled image. The name given to the constructor belongs to no file, so nothing is
// loaded from an earlier run.
void state_seeds() {
    std::unique_ptr<state> used(new state("no-such-file.dat"));
    used->player_count = 2;
    std::strcpy(used->players[0].name, "ANNA");
    used->players[0].levels_completed = 12;
    used->players[0].last_level = 11;
    std::strcpy(used->players[1].name, "BELA");
    used->players[1].skipped[3] = 1;
    used->players[1].levels_completed = 5;
    std::strcpy(used->player_a, "ANNA");
    std::strcpy(used->player_b, "BELA");
    used->times[0].single.count = 1;
    used->times[0].single.time[0] = 2345;
    std::strcpy(used->times[0].single.name1[0], "ANNA");
    std::strcpy(used->editor_file, "mine.lev");
    const bytes progress = clear_state_image(*used);
    put("state", "ok-two-players.dat", progress);

    // Full-size variants are few: each is 66 KB.
    const std::size_t players_at = 4 + sizeof used->times;
    // The times come after the 4-byte version, then the players, then their count, in the order of
    // the sizes in clear_state_image. The patch claims 50 players although two were filled in.
    const std::size_t count_at = players_at + sizeof used->players;
    bytes count = progress;
    put_i32(count, count_at, 50);
    put("state", "player-count-50.dat", count);
    // The version is the first field, so 200 bytes are enough for this refusal and save a
    // full-size file.
    bytes version = progress.substr(0, 200);
    put_i32(version, 0, STATE_VERSION + 1);
    put("state", "bad-version.dat", version);
    for (std::size_t cut : {0, 3, 100}) {
        put("state", "bad-cut-" + std::to_string(cut) + ".dat", progress.substr(0, cut));
    }
}

// ---------------------------------------------------------------------------
// desclist.txt

void desclist_seeds() {
    bytes titles;
    for (int i = 1; i <= INTERNAL_LEVEL_COUNT; ++i) {
        titles += "Level number " + std::to_string(i) + "\n";
    }
    put("desclist", "ok-titles.txt", titles);
    bytes crlf;
    for (int i = 1; i <= INTERNAL_LEVEL_COUNT; ++i) {
        // Alternates 13-character titles with titles of 30, the longest accepted length;
        // bad-title-31.txt below has one character more.
        crlf += (i % 2 ? "Itt nincs nev" : bytes(30, 'w')) + "\r\n";
    }
    put("desclist", "ok-crlf-longest.txt", crlf);
    put("desclist", "bad-empty.txt", "");
    // Cuts at the start of the last title, so the list is exactly one title short and still ends
    // with a newline.
    put("desclist", "bad-too-few.txt", titles.substr(0, titles.rfind("Level")));
    bytes long_title = titles;
    long_title.insert(0, bytes(31, 'x') + "\n");
    put("desclist", "bad-title-31.txt", long_title);
    bytes huge_line = bytes(300, 'y') + "\n" + titles;
    put("desclist", "bad-line-300.txt", huge_line);
    // The zeros contain no newline, so they form one line together with the first title.
    put("desclist", "binary.txt", bytes(60, '\0') + titles);
}

// ---------------------------------------------------------------------------
// Real files of the content build

void copy_real(const fs::path& content, const std::string& from, const std::string& target,
               const std::string& name) {
    const fs::path path = content / from;
    if (fs::is_regular_file(path)) {
        put(target, name, read_all(path));
    }
}

// An internal level of the shipped archive.
void real_level(const fs::path& archive) {
    if (!fs::is_regular_file(archive)) {
        return;
    }
    // From here on each way out goes through archive_reset, so that the archive does not stay open
    // for the code that runs later.
    archive_init_from(archive.c_str());
    const archive_entry* entry = nullptr;
    for (int i = 0; i < archive_member_count(); ++i) {
        if (std::strcmp(archive_member(i).name, "level01.leb") == 0) {
            entry = &archive_member(i);
        }
    }
    if (!entry) {
        archive_reset();
        return;
    }
    std::FILE* member = archive_open("level01.leb", "rb");
    // The size comes from the directory entry found above, which must be read before
    // archive_reset. The seed is written only if that many bytes could be read.
    bytes level(static_cast<std::size_t>(entry->size), '\0');
    if (std::fread(&level[0], 1, level.size(), member) == level.size()) {
        put("level", "ok-real-level01.leb", level);
    }
    archive_close(member);
    archive_reset();
}

void real_seeds(const fs::path& content) {
    real_level(content / "../game/torv.res");
    copy_real(content, "lgr/default/qcolors.pcx", "pcx", "ok-real-qcolors.pcx");
    copy_real(content, "lgr/default/mblob.pcx", "pcx", "ok-real-mblob.pcx");
    copy_real(content, "lgr/default/rock.pcx", "pcx", "ok-real-rock.pcx");
    copy_real(content, "res/kisbetu2.abc", "font", "ok-real-kisbetu2.abc");
    copy_real(content, "lgr/default/pictures.lst", "picture_list", "ok-real-default.lst");
    copy_real(content, "../game/lgr/lgrlist.txt", "lgrlist", "ok-real-lgrlist.txt");
    copy_real(content, "res/desclist.txt", "desclist", "real-desclist.txt");
}

// Installed as the sink for fatal errors, so a failure in one of the program's writers or readers
// stops the generator with status 1. Either detail may be null, and an empty string is printed in
// its place.
[[noreturn]] void print_and_exit(const fatal_message& m) {
    std::fprintf(stderr, "make_seeds: %s %s %s\n", m.text, m.detail[0] ? m.detail[0] : "",
                 m.detail[1] ? m.detail[1] : "");
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [CONTENT_DIR]\n", argv[0]);
        return 2;
    }
    // Set before any seed is made, so that errors raised inside the program's own code reach
    // print_and_exit.
    set_fatal_sink(print_and_exit);
    set_internal_messages_shown(true);
    output_root = fs::absolute(argv[1]);
    // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/torv-seeds-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    scratch = pattern;

    // Each group makes its own scratch files, so their order does not matter, but scratch and
    // output_root must both be set by now. The scratch directory is removed after the last group.
    level_seeds();
    pcx_seeds();
    spr_seeds();
    font_seeds();
    lgr_seeds();
    picture_list_seeds();
    archive_seeds();
    lgrlist_seeds();
    replay_seeds();
    state_seeds();
    desclist_seeds();
    if (argc == 3) {
        real_seeds(fs::absolute(argv[2]));
    }
    fs::remove_all(scratch);
    return 0;
}
