/*
 * Checks the directory listing and its wildcard matcher against real files. One helper lays out a
 * lev directory, and list walks a pattern from listing_first through listing_next to
 * listing_close, collecting the names. Only one listing can be open at a time, so each walk has to
 * be closed before the next begins.
 */
#include "platform/listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fatal_test.h"

namespace {

std::vector<std::string> list(const char* pattern, int* first_result = nullptr) {
    std::vector<std::string> names;
    char name[FIND_NAME_SIZE];
    int r = listing_first(pattern, name);
    if (first_result) {
        *first_result = r;
    }
    // A nonzero result ends the walk, and the call that gives it, first or later, must also leave
    // the name empty.
    while (r == 0) {
        names.push_back(name);
        r = listing_next(name);
    }
    EXPECT_STREQ(name, "");
    // Needed even after a failed listing_first, which still leaves a listing open: closing with
    // none open is fatal.
    listing_close();
    return names;
}

void make_level_directory() {
    std::filesystem::create_directory("lev");
    // The last two names end in .lev but have more than eight characters before the dot, and the
    // listing is expected to leave them out, like the directory dir.lev.
    for (const char* n :
         {"b.lev", "A.LEV", "c.Lev", "notes.txt", "x.levy", "with space.lev", "verylongname.lev"}) {
        torv_test::write_file(std::string("lev/") + n, "x");
    }
    std::filesystem::create_directory("lev/dir.lev");
}

}  // namespace

TEST(Listing, MatchesTheExtensionInAnyCaseAndListsPlainFilesInOrder) {
    make_level_directory();
    std::vector<std::string> want = {"A.LEV", "b.lev", "c.Lev"};
    EXPECT_EQ(list("lev\\*.lev"), want);
    EXPECT_EQ(list("LEV\\*.LEV"), want) << "directory and pattern in any case";
}

TEST(Listing, NoMatchGivesAnErrorAndAnEmptyName) {
    make_level_directory();
    int first = 0;
    EXPECT_TRUE(list("lev\\*.rec", &first).empty());
    EXPECT_NE(first, 0);
    EXPECT_TRUE(list("nodir\\*.lev", &first).empty());
    EXPECT_NE(first, 0);
}

// The dot is an ordinary character: *.* rejects noext and *.lev rejects lev.
TEST(Listing, WildcardsIgnoreCase) {
    struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.lev", "A.LEV", true},     {"*.lev", "a.levx", false}, {"*.lev", "lev", false},
        {"*", "anything", true},      {"?.rec", "q.REC", true},   {"?.rec", "qq.rec", false},
        {"a*b*.c", "aXXbYY.c", true}, {"*.*", "noext", false},    {"", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    }
}

TEST(Listing, OnlyOneListingAtATime) {
    make_level_directory();
    char name[FIND_NAME_SIZE];
    EXPECT_FATAL(listing_next(name), "8794t");
    EXPECT_FATAL(listing_close(), "908uy6");
    ASSERT_EQ(listing_first("lev\\*.lev", name), 0);
    EXPECT_FATAL(listing_first("lev\\*.lev", name), "fifirst");
    listing_close();
    EXPECT_EQ(listing_first("lev\\*.lev", name), 0) << "open again after ficlose";
    listing_close();
}
