// Reading level files: every check, reached by a file the test damages.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "level/level.h"
#include "level/level_file_format.h"
#include "level_fixtures.h"
#include "support/fatal_test.h"

namespace {

using namespace level_test;

std::string small_level_bytes() {
    auto level = small_level();
    std::string bytes = saved_bytes(*level, "small.lev");
    // Pins the layout that the fixed offsets and cut lengths in these tests rely on. EXPECT is
    // used because an ASSERT cannot appear in a function that returns a value.
    EXPECT_EQ(bytes.size(), SMALL_LEVEL_SIZE);
    return bytes;
}

// The level is built and dropped at once. Callers care whether the constructor gets through or
// stops with a fatal error, so a plain call to load is itself the test that the bytes are
// accepted.
void load(const std::string& bytes) {
    make_lev_dir();
    torv_test::write_file("lev/t.lev", bytes);
    level level("t.lev");
}

struct cut_case {
    std::size_t length;
    const char* message;
};

TEST(LevelRead, EveryShortReadHasItsMessage) {
    const std::string bytes = small_level_bytes();
    // Each length is the number of bytes kept, often one short of the end of a field. The names
    // end at 130, the polygon and object counts follow up to 146, the one polygon reaches 218, two
    // 32-byte objects 282, the picture count 290. The lengths 319 and 343 cut the picture in its
    // names and in its numbers.
    const cut_case cases[] = {
        {0, "Nem tudott olvasni txt file-bol!"},
        {4, "Nem tudott olvasni txt file-bol!"},
        {6, "Nem tudott olvasni lev file-bol!"},
        {10, "Nem tudott olvasni lev file-bol!"},
        {18, "Nem tudott olvasni lev file-bol double belyeget!"},
        {26, "Nem tudott olvasni lev file-bol!"},
        {34, "Nem tudott olvasni lev file-bol!"},
        {42, "Nem tudott olvasni lev file-bol!"},
        {129, "Nem tudott olvasni lev file-bol!"},
        {137, "topol::topol-ban nem tudta olvasni lebego gyuruszamot!"},
        {145, "topol::topol-ban nem tudta olvasni lebego kerekszamot!"},
        {149, "86t6yt!"},
        {153, "gyuru::gyuru-ben nem megy file olvasas!"},
        {217, "gyuru::gyuru-ben nem megy file olvasasa!"},
        {218, "Nem olvas file-bol kerek::kerek-ben!"},
        {281, "Nem olvas file-bol kerek::kerek-ben!"},
        {289, "topol::topol-ban nem tudta olvasni lebego spriteszamot!"},
        {319, "Nemo sp!"},
        {343, "Nem olvas file-bol sprite::sprite-ban!"},
    };
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_FATAL(load(bytes.substr(0, c.length)), c.message);
    }
}

TEST(LevelRead, MissingFile) {
    make_lev_dir();
    EXPECT_FATAL(level("absent.lev"), "topol::topol-ban nem tudta nyitni file-t!: ");
}

// One damaged field. value is a double for both widths and is cast to a 32-bit integer when
// is_double is false.
struct patch_case {
    const char* what;
    std::size_t offset;
    bool is_double;
    double value;
    const char* message;  // null: loads
};

TEST(LevelRead, FieldChecksInOrder) {
    const std::string bytes = small_level_bytes();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The reader adds the scaled checksum to the spare, error and locked fields before checking
    // their range, so a case stores the wanted value minus the checksum. SPARE_RANGE.upper + 1 -
    // scaled_checksum comes back as upper + 1, just outside.
    const double scaled_checksum = get_f64(bytes, OFF_SCALED_CHECKSUM);
    // Counts are cut toward zero before the check: 0.9 polygons become 0 and fail, -0.5 pictures
    // become 0 and pass. That last file then fails on the integrity sum, because the picture is
    // left out of it. An unknown object type also gets as far as the sum. NaN has to be refused
    // wherever it is tried here, and 1e300 must be reported as too many polygons, not overflow in
    // the conversion.
    const patch_case cases[] = {
        {"sarvar above", OFF_SPARE, true, SPARE_RANGE.upper + 1 - scaled_checksum,
         "topol::topol-ban sarvarertek kivul esik tartomanyon!"},
        {"sarvar below", OFF_SPARE, true, SPARE_RANGE.lower - 1 - scaled_checksum,
         "topol::topol-ban sarvarertek kivul esik tartomanyon!"},
        {"sarvar nan", OFF_SPARE, true, nan,
         "topol::topol-ban sarvarertek kivul esik tartomanyon!"},
        {"sarvar just inside", OFF_SPARE, true, SPARE_RANGE.lower + 0.5 - scaled_checksum, nullptr},
        {"hiba", OFF_TOPOLOGY_ERRORS, true, TOPOLOGY_ERRORS_RANGE.upper + 5 - scaled_checksum,
         "topol::topol-ban hibaertek kivul esik tartomanyon!"},
        {"lezart", OFF_LOCKED, true, LOCKED_RANGE.lower - 5 - scaled_checksum,
         "topol::topol-ban lezartertek kivul esik tartomanyon!"},
        {"301 polygons", OFF_POLYGON_COUNT, true, 301, "topol::topol-ban gyuruszam > MAXGYURU!: "},
        {"no polygons", OFF_POLYGON_COUNT, true, 0.9, "topol::topol-ban gyuruszam <= 0!"},
        {"negative polygons", OFF_POLYGON_COUNT, true, -3, "topol::topol-ban gyuruszam <= 0!"},
        {"nan polygons", OFF_POLYGON_COUNT, true, nan, "topol::topol-ban gyuruszam <= 0!"},
        {"huge polygons", OFF_POLYGON_COUNT, true, 1e300,
         "topol::topol-ban gyuruszam > MAXGYURU!: "},
        {"53 objects", OFF_OBJECT_COUNT, true, 53, "topol::topol-ban kerekszam > MAXKEREK!: "},
        {"no objects", OFF_OBJECT_COUNT, true, 0, "topol::topol-ban kerekszam <= 0!"},
        {"2 vertices", OFF_POLYGON + 4, false, 2,
         "gyuru::gyuru-ben pontszam < 3 || pontszam > MAXPONT!"},
        {"1001 vertices", OFF_POLYGON + 4, false, 1001,
         "gyuru::gyuru-ben pontszam < 3 || pontszam > MAXPONT!"},
        {"anim 9", OFF_OBJECTS + 24, false, 9, "65767yr"},
        {"anim -1", OFF_OBJECTS + 32 + 24, false, -1, "65767yr"},
        {"unknown type is read", OFF_OBJECTS + 16, false, 4, "Corrupt .LEV file!: "},
        {"5001 pictures", OFF_PICTURE_COUNT, true, 5001,
         "topol::topol-ban kerekszam > MAXSPRITE!: "},
        {"negative pictures", OFF_PICTURE_COUNT, true, -1, "topol::topol-ban spriteszam < 0!"},
        {"picture count -0.5 is 0", OFF_PICTURE_COUNT, true, -0.5, "Corrupt .LEV file!: "},
        {"vertex moved", OFF_POLYGON + 8, true, -10.001, "Corrupt .LEV file!: "},
        {"vertex nan", OFF_POLYGON + 8, true, nan, "Corrupt .LEV file!: "},
    };
    for (const patch_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string patched = bytes;
        if (c.is_double) {
            put_f64(patched, c.offset, c.value);
        } else {
            put_i32(patched, c.offset, static_cast<std::int32_t>(c.value));
        }
        if (c.message) {
            EXPECT_FATAL(load(patched), c.message);
        } else {
            load(patched);
        }
    }
}

TEST(LevelRead, MagicChecksThreeBytesOnly) {
    std::string bytes = small_level_bytes();
    bytes[3] = 'x';
    bytes[4] = 'y';
    bytes[5] = 7;  // reserved bytes are not interpreted
    bytes[6] = 9;
    load(bytes);
    // The four earlier changes stay in place, so this failure comes from the third byte alone.
    bytes[2] = '!';
    EXPECT_FATAL(load(bytes), "topol::topol( char* filenev )-ben nem stimmel eleje!");
}

TEST(LevelRead, CountsAreTruncated) {
    // Two polygons stored with the count 2.9.
    auto level = small_level();
    level->polygons[1] = make_polygon({{-2, -2}, {2, -2}, {0, 1}});
    std::string bytes = saved_bytes(*level, "two.lev");
    // Rounding up to 3 would read the objects as a third polygon; cutting to 2 leaves slot 2
    // empty.
    put_f64(bytes, OFF_POLYGON_COUNT, 2.9);
    torv_test::write_file("lev/two.lev", bytes);
    ::level loaded("two.lev");
    ASSERT_NE(loaded.polygons[1], nullptr);
    EXPECT_EQ(loaded.polygons[2], nullptr);
    EXPECT_EQ(loaded.polygons[1]->vertex_count, 3);
}

TEST(LevelRead, IntegritySumTolerance) {
    const std::string bytes = small_level_bytes();
    // A vertex moved by less than 0.01 / scale in total is accepted; the
    // sum moves by the change times the scale.
    const double x = get_f64(bytes, OFF_POLYGON + 8);
    std::string patched = bytes;
    // Moves the sum by 0.004, inside the tolerance of 0.01. The next patch starts from the same x,
    // not from this one, and moves the sum by 0.02.
    put_f64(patched, OFF_POLYGON + 8, x + 0.004 / CHECKSUM_SCALE);
    load(patched);
    put_f64(patched, OFF_POLYGON + 8, x + 0.02 / CHECKSUM_SCALE);
    EXPECT_FATAL(load(patched), "Corrupt .LEV file!: ");
    // Objects count with their type, pictures with their position.
    patched = bytes;
    // Offset 38 is the second coordinate of the position: 30 bytes of names and 8 for the first
    // coordinate come before it.
    put_f64(patched, OFF_PICTURE + 38, get_f64(bytes, OFF_PICTURE + 38) + 1);
    EXPECT_FATAL(load(patched), "Corrupt .LEV file!: ");
}

TEST(LevelRead, NamesAreCutToTheirFields) {
    std::string bytes = small_level_bytes();
    // The 87 bytes from 43 to 129 are four adjoining fields of 51, 16, 10 and 10 bytes. Filling
    // them leaves no terminator, so the reader must end each name itself and keeps one character
    // less than the field: 50, 15, 9 and 9.
    for (std::size_t i = 43; i < 130; i++) {
        bytes[i] = 'a';
    }
    for (std::size_t i = OFF_PICTURE; i < OFF_PICTURE + 30; i++) {
        bytes[i] = 'b';
    }
    make_lev_dir();
    torv_test::write_file("lev/t.lev", bytes);
    level level("t.lev");
    EXPECT_EQ(std::string(level.level_name), std::string(50, 'a'));
    EXPECT_EQ(std::string(level.graphics_set_name), std::string(15, 'a'));
    EXPECT_EQ(std::string(level.ground_name), std::string(9, 'a'));
    EXPECT_EQ(std::string(level.sky_name), std::string(9, 'a'));
    EXPECT_EQ(std::string(level.pictures[0]->picture), std::string(9, 'b'));
    EXPECT_EQ(std::string(level.pictures[0]->mask), std::string(9, 'b'));
}

TEST(LevelRead, ThreeHundredPolygonsLoad) {
    level level;
    for (int i = 1; i < MAX_POLYGONS; i++) {
        // Forty triangles fit in a row, 1.1 apart and 0.5 wide, so that none touch. Slot 0 keeps
        // the default polygon, and the 299 added here bring the level to the limit of 300.
        const double x = -23 + (i % 40) * 1.1;
        const double y = -7 + (i / 40) * 1.1;
        level.polygons[i] = make_polygon({{x, y}, {x + 0.5, y}, {x + 0.25, y + 0.5}});
    }
    make_lev_dir();
    level.save("many.lev");
    ::level loaded("many.lev");
    int count = 0;
    for (const polygon* p : loaded.polygons) {
        count += p ? 1 : 0;
    }
    EXPECT_EQ(count, MAX_POLYGONS);
}

}  // namespace
