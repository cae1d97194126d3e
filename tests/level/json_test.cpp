// The JSON text form of levels and the levtool program.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "level/level.h"
#include "level/level_json.h"
#include "level_fixtures.h"
#include "support/fatal_test.h"

namespace {

using namespace level_test;

// A level file with every feature, best times and a name byte above 127.
void write_full_level_file(const char* name) {
    auto level = full_level();
    // Replaces the space after "The", which sits at index 3.
    level->level_name[3] = static_cast<char>(0xE9);
    make_lev_dir();
    level->save(name);
    // The tables are filled after the level is saved and written by a call of their own. The first
    // entry of the single table is 2000 and the second of the multi table is 3000 + 37 = 3037,
    // which levtool prints below as 0:20.00 and 0:30.37.
    fill_toplist(level->best_times_tables.single, 10, 2000, "Ann");
    fill_toplist(level->best_times_tables.multi, 2, 3000, "Bob");
    level->save_best_times(name);
}

TEST(LevelJson, RoundTripIsExact) {
    write_full_level_file("full.lev");
    const std::string original = torv_test::read_file("lev/full.lev");
    // From here on the variable hides the type of the same name, so the test writes ::level when
    // it needs the type again.
    std::unique_ptr<level> level(level::read_path("lev/full.lev"));
    ASSERT_TRUE(file_has_best_times_trailer("lev/full.lev", level->best_times_offset));
    const std::string text = level_to_json(*level, true);
    // The byte E9 becomes the two UTF-8 bytes C3 A9. The literal is split because the F of "Full"
    // is a hex digit and would be read as part of the escape before it.
    EXPECT_NE(text.find("\"name\": \"The\xC3\xA9"
                        "Full Level\""),
              std::string::npos);
    EXPECT_NE(text.find("\"type\": \"killer\""), std::string::npos);
    EXPECT_NE(text.find("\"gravity\": \"right\""), std::string::npos);
    // This is the y of pictures[1] in full_level(). A shorter decimal could be read back as a
    // different double, and the copy would no longer match byte for byte.
    EXPECT_NE(text.find("0.42857142857142855"), std::string::npos) << "3/7 at full precision";
    write_level_from_json(text, "lev/copy.lev");
    EXPECT_EQ(torv_test::read_file("lev/copy.lev"), original);

    // Without a trailer it stays without one.
    level->save("plain.lev");
    std::unique_ptr<::level> plain(level::read_path("lev/plain.lev"));
    EXPECT_FALSE(file_has_best_times_trailer("lev/plain.lev", plain->best_times_offset));
    const std::string plain_text = level_to_json(*plain, false);
    EXPECT_NE(plain_text.find("\"besttimes\": null"), std::string::npos);
    write_level_from_json(plain_text, "lev/plain2.lev");
    EXPECT_EQ(torv_test::read_file("lev/plain2.lev"), torv_test::read_file("lev/plain.lev"));
}

// Each case damages one place of a good text, so the reported detail must name exactly that place.
// The last one puts in U+20AC, which is valid UTF-8 but does not fit the single byte a character
// has in the level file.
TEST(LevelJson, BadTextIsNamed) {
    write_full_level_file("full.lev");
    std::unique_ptr<level> level(level::read_path("lev/full.lev"));
    const std::string good = level_to_json(*level, true);
    const struct {
        const char* from;
        const char* to;
        const char* detail;
    } cases[] = {
        {"\"anim\": 4", "\"anim\": 9", "objects[2].anim: must be 0..8"},
        {"\"type\": \"killer\"", "\"type\": \"dragon\"",
         "objects[3].type: unknown value \"dragon\""},
        {"\"lgr\": \"forest\"", "\"lgr\": \"averyveryverylongname\"",
         "lgr: longer than 15 characters"},
        {"\"locked\": true", "\"locked\": 1", "locked: true or false is expected"},
        {"\"clipping\": \"S\"", "\"clipping\": \"Q\"", "pictures[0].clipping: unknown value \"Q\""},
        {"\"sky\"", "\"skies\"", "level: \"sky\" is missing"},
        {"\"name1\": \"Ann0\"", "\"name1\": \"\xE2\x82\xAC\"",
         "besttimes.single[0].name1: only characters up to U+00FF can be stored"},
    };
    for (const auto& c : cases) {
        std::string text = good;
        // Only the first match is replaced, which is why the expected details carry fixed indexes:
        // the first "anim": 4 belongs to objects[2], the food that full_level() puts there.
        const std::size_t at = text.find(c.from);
        // Fails clearly if the writer's spelling changes; replace() would throw on npos.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::strlen(c.from), c.to);
        bool with_times;
        try {
            // If the text is wrongly accepted, the level is freed and the case fails. Otherwise
            // the fatal error arrives as an exception, and the loop goes on with the next case.
            delete level_from_json(text, &with_times);
            ADD_FAILURE() << "accepted: " << c.to;
        } catch (const torv_test::fatal_exit& e) {
            EXPECT_STREQ(e.message(), "Bad level text:");
            EXPECT_STREQ(e.detail(0), c.detail);
        }
    }
    EXPECT_FATAL(delete level_from_json("{", nullptr), "Bad level text:");
}

TEST(LevelJson, LevtoolExportImportInfo) {
    write_full_level_file("full.lev");
    // Runs the built program through the shell. The paths are relative, so the tool and the test
    // have to share the current directory.
    const std::string tool = std::string(TORV_BINARY_DIR) + "/tools/levtool";
    ASSERT_EQ(std::system((tool + " export lev/full.lev > full.json").c_str()), 0);
    ASSERT_EQ(std::system((tool + " import full.json lev/back.lev").c_str()), 0);
    EXPECT_EQ(torv_test::read_file("lev/back.lev"), torv_test::read_file("lev/full.lev"));
    ASSERT_EQ(std::system((tool + " info lev/full.lev > info.txt").c_str()), 0);
    const std::string info = torv_test::read_file("info.txt");
    // The four polygons have 4 + 4 + 4 + 3 = 15 vertices.
    EXPECT_NE(info.find("polygons: 4 (1 grass), vertices: 15"), std::string::npos) << info;
    EXPECT_NE(info.find("objects: 5 (exit 1, food 2 of which 2 with gravity, killer 1, start 1)"),
              std::string::npos)
        << info;
    EXPECT_NE(info.find("topology errors: yes"), std::string::npos);
    EXPECT_NE(info.find("   1. 0:20.00  Ann0"), std::string::npos) << info;
    EXPECT_NE(info.find("   2. 0:30.37  Bob1 + BBob1"), std::string::npos) << info;
    // Failures exit non-zero with a message.
    torv_test::write_file("bad.json", "[1, 2]");
    // Each run with 2> starts err.txt afresh, so the comparison sees the whole message of this
    // command and nothing older.
    EXPECT_NE(std::system((tool + " import bad.json lev/x.lev 2> err.txt").c_str()), 0);
    EXPECT_EQ(torv_test::read_file("err.txt"),
              "levtool: Bad level text: the level must be a JSON object\n");
    EXPECT_NE(std::system((tool + " info lev/none.lev 2> err.txt").c_str()), 0);
    EXPECT_EQ(torv_test::read_file("err.txt"), "levtool: cannot open lev/none.lev\n");
    EXPECT_NE(std::system((tool + " frobnicate 2> /dev/null").c_str()), 0);
}

}  // namespace
