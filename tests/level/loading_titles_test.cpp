// The internal levels' pseudo names and their titles from desclist.txt, and
// regenerating the list. The archive runs in development mode: members are
// loose files in ../files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "archive/archive.h"
#include "level/internal_levels.h"
#include "level/level.h"
#include "level/level_fixtures.h"
#include "level/level_titles.h"
#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;
using torv_test::read_file;
using torv_test::write_file;

// SetUp leaves the process inside game/, and TearDown does not change back. A second test in the
// same process therefore nests one directory deeper and still finds its own ../files.
class TitlesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory("files");
        fs::create_directory("game");
        ASSERT_EQ(::chdir("game"), 0);
        write_file("message.inf", "");
        write_file("files.inf", "");
        archive_init();
        // Titles stay in memory after the first read, so a list loaded by an earlier test would
        // hide the one the next test writes.
        forget_level_titles();
    }
    void TearDown() override { forget_level_titles(); }

    // desclist.txt with the given line ending; line n is "Title n" unless
    // replaced.
    static void write_list(const std::string& line_end, int lines = INTERNAL_LEVEL_COUNT,
                           int special = -1, const std::string& special_text = "") {
        std::string text;
        for (int i = 0; i < lines; i++) {
            // special is a zero-based index while the titles count from 1: with special = 4 the
            // fifth line is replaced and the others keep their numbers. The last line gets its
            // line end too.
            text += (i == special ? special_text : "Title " + std::to_string(i + 1)) + line_end;
        }
        write_file("../files/desclist.txt", text);
    }
};

TEST_F(TitlesTest, PseudoNames) {
    EXPECT_EQ(internal_level_file_name(1), "QWQUU001.LEV");
    EXPECT_EQ(internal_level_file_name(7), "QWQUU007.LEV");
    EXPECT_EQ(internal_level_file_name(34), "QWQUU034.LEV");
    EXPECT_EQ(internal_level_file_name(55), "QWQUU055.LEV");
    EXPECT_EQ(internal_level_number("qwquu007.lev"), 7);
    EXPECT_EQ(internal_level_number("QwQuU034.LeV"), 34);
    EXPECT_FATAL(internal_level_file_name(0), "internal_level_file_name-ben rossz sorszam!");
    EXPECT_FATAL(internal_level_file_name(56), "internal_level_file_name-ben rossz sorszam!");
}

TEST_F(TitlesTest, TitlesAreReadWithEitherLineEnd) {
    for (const std::string end : {"\n", "\r\n"}) {
        forget_level_titles();
        // Thirty characters are still accepted, while DamagedLists shows 31 refused. With "\r\n"
        // this also shows that the carriage return is neither counted nor kept.
        write_list(end, INTERNAL_LEVEL_COUNT, 4, std::string(30, 'x'));
        EXPECT_STREQ(level_title(0), "Title 1");
        EXPECT_STREQ(level_title(4), std::string(30, 'x').c_str());
        EXPECT_STREQ(level_title(54), "Title 55");
    }
    // Read once: a later change of the file is not seen.
    write_list("\n", INTERNAL_LEVEL_COUNT, 0, "Other");
    EXPECT_STREQ(level_title(0), "Title 1");
}

TEST_F(TitlesTest, IndexOutsideTheLevels) {
    write_list("\n");
    EXPECT_FATAL(level_title(-1), "8u9r5tg");
    EXPECT_FATAL(level_title(55), "8u9r5tg");
}

TEST_F(TitlesTest, DamagedLists) {
    // The bad line is number 11, yet asking for title 0 already fails: the whole list is read and
    // checked on the first request.
    write_list("\r\n", INTERNAL_LEVEL_COUNT, 10, std::string(31, 'x'));
    EXPECT_FATAL(level_title(0), "tct86");
    forget_level_titles();
    write_list("\n", INTERNAL_LEVEL_COUNT - 1);
    EXPECT_FATAL(level_title(0), "7de2y7");
}

TEST_F(TitlesTest, RegenerateStopsAtTheFirstMissingLevel) {
    // Levels 1, 2, 4 exist, 3 does not: everything from 3 on is untitled.
    for (const int n : {1, 2, 4}) {
        auto level = level_test::small_level();
        level_test::set_name(level->level_name, sizeof level->level_name,
                             ("Level number " + std::to_string(n)).c_str());
        level->save_path(std::string("../files/") + internal_member_name(n));
    }
    // This test writes no desclist.txt, so the request regenerates the list and then stops with a
    // fatal error. The new list lands in the current directory, not in ../files.
    EXPECT_FATAL(level_title(0), "Kiirta desclist.txt-t!");
    std::string expected = "Level number 1\nLevel number 2\n";
    for (int n = 3; n <= INTERNAL_LEVEL_COUNT; n++) {
        expected += "Itt nincs nev\n";
    }
    EXPECT_EQ(read_file("desclist.txt"), expected);
}

}  // namespace
