/*
 * Packs a readme member, whole or broken, into torv.res, loads that archive and checks what
 * extract_readme leaves in readme.txt or which fatal message stops it. archive_with_member does
 * the packing and loading, so it has to run before extract_readme. One test looks at the member's
 * bytes alone, and the last one runs without packing an archive.
 */
#include "archive/readme.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "archive/archive.h"
#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;
using torv_test::read_file;
using torv_test::write_file;

// An archive holding kiment.leb with the given bytes (and one other member).
void archive_with_member(const std::string& member) {
    fs::create_directory("src");
    write_file("src/kiment.leb", member);
    write_file("src/aaa.txt", "other");
    pack_archive("src", "torv.res");
    archive_init();
}

TEST(Readme, ExtractsTheTextOnceARun) {
    // Longer than the 20-byte key, so the key has to wrap; the CR LF pairs and the bytes 1 and 255
    // must come back unchanged.
    const std::string text = "Line one\r\nLine two with more than twenty characters\r\n\x01\xff";
    archive_with_member(make_readme_member(text));
    // The longer old file shows that extraction replaces it whole and leaves no tail behind.
    write_file("readme.txt", "an older readme that is much longer than the new one .........");
    extract_readme();
    EXPECT_EQ(read_file("readme.txt"), text);
    fs::remove("readme.txt");
    extract_readme();
    EXPECT_FALSE(fs::exists("readme.txt"));
    // The member was closed again.
    std::FILE* a = archive_open("aaa.txt", "rb");
    std::FILE* b = archive_open("aaa.txt", "rb");
    std::FILE* c = archive_open("aaa.txt", "rb");
    archive_close(a);
    archive_close(b);
    archive_close(c);
}

TEST(Readme, CountZeroGivesAnEmptyFile) {
    archive_with_member(make_readme_member(""));
    extract_readme();
    EXPECT_TRUE(fs::exists("readme.txt"));
    EXPECT_EQ(read_file("readme.txt"), "");
}

TEST(Readme, MemberIsCountThenBytesUnderARepeatingPrintableKey) {
    // 45 letters take two full turns of a 20-byte key and 5 bytes more. With the count, 0x2d low
    // byte first, the member is 4 + 45 = 49 bytes.
    const std::string text(45, 'a');
    const std::string member = make_readme_member(text);
    ASSERT_EQ(member.size(), 49u);
    EXPECT_EQ(member.substr(0, 4), std::string("\x2d\0\0\0", 4));
    int differing = 0;
    for (int i = 0; i < 45; ++i) {
        // XOR with the known letter gives back the key byte; the cast keeps it from being negative
        // where char is signed.
        const unsigned char key = static_cast<unsigned char>(member[4 + i] ^ 'a');
        EXPECT_GE(key, 32);
        EXPECT_LE(key, 126);
        if (i + 20 < 45) {
            EXPECT_EQ(member[4 + i], member[4 + i + 20]) << i;
        }
        if (i > 0 && member[4 + i] != member[3 + i]) {
            ++differing;
        }
    }
    EXPECT_GT(differing, 10) << "the key should not be one repeated character";
}

struct broken_case {
    const char* what;
    std::string member;
    const char* message;
    friend void PrintTo(const broken_case& c, std::ostream* os) { *os << c.what; }
};

class BrokenReadmeTest : public ::testing::TestWithParam<broken_case> {};

TEST_P(BrokenReadmeTest, StopsWithItsMessage) {
    archive_with_member(GetParam().member);
    EXPECT_FATAL(extract_readme(), GetParam().message);
}

// The first member has 2 of the count's 4 bytes; the second keeps the count of 5 but only 7 - 4 =
// 3 data bytes.
INSTANTIATE_TEST_SUITE_P(
    Readme, BrokenReadmeTest,
    ::testing::Values(broken_case{"ShortCount", std::string("\5\0", 2), "Hiba 21"},
                      broken_case{"ShortData", make_readme_member("hello").substr(0, 7),
                                  "Hiba 22"}),
    [](const ::testing::TestParamInfo<broken_case>& param_info) { return param_info.param.what; });

TEST(Readme, UnwritableOutputIsAUserMessage) {
    archive_with_member(make_readme_member("x"));
    // A directory of this name makes opening the file for writing fail, whatever the user's
    // permissions.
    fs::create_directory("readme.txt");
    EXPECT_FATAL(extract_readme(), "Maybe writeprotected files 1!");
}

TEST(Readme, MissingLooseMemberInDevelopmentMode) {
    fs::create_directory("files");
    fs::create_directory("game");
    ASSERT_EQ(::chdir("game"), 0);
    write_file("message.inf", "");
    write_file("files.inf", "");
    archive_init();
    EXPECT_FATAL(extract_readme(), "Hiba 20!");
}

}  // namespace
