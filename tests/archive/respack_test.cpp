/*
 * Runs the built respack tool as a separate process and checks its exit code, its printed output
 * and the files it writes, partly with the game's own archive code in this process. Each run
 * overwrites out.txt and err.txt, so a test has to read them before it calls respack again.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/readme.h"
#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;
using torv_test::read_file;
using torv_test::write_file;

// Runs respack with the arguments; returns its exit code, output in out.txt.
int respack(const std::string& args) {
    const std::string command =
        std::string(TORV_BINARY_DIR) + "/tools/respack " + args + " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    // Only a normal exit has a code; anything else gives -1, which no exit code equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void make_source_directory() {
    fs::create_directory("src");
    write_file("src/menu.abc", std::string(300, 'm'));
    // 70000 does not fit in 16 bits, so the listed size and the extracted bytes need a wider size
    // field.
    write_file("src/QINTRO.PCX", std::string(70000, 'q'));
    write_file("src/level1.lev", "level");
}

TEST(Respack, PackListExtractAndRepackGiveTheSameArchive) {
    make_source_directory();
    ASSERT_EQ(respack("pack src first.res"), 0) << read_file("err.txt");
    ASSERT_EQ(respack("list first.res"), 0);
    // Names come in byte order, capitals before small letters, so Q stands before l and m.
    EXPECT_EQ(read_file("out.txt"), "QINTRO.PCX 70000\nlevel1.lev 5\nmenu.abc 300\n");
    ASSERT_EQ(respack("extract first.res copy"), 0) << read_file("err.txt");
    for (const char* name : {"menu.abc", "QINTRO.PCX", "level1.lev"}) {
        EXPECT_EQ(read_file(std::string("copy/") + name), read_file(std::string("src/") + name));
    }
    ASSERT_EQ(respack("pack copy second.res"), 0);
    EXPECT_EQ(read_file("second.res"), read_file("first.res"));
    // The game reads what the tool wrote.
    archive_init_from("first.res");
    // The member is stored as level1.lev; asking in capitals shows that the lookup ignores case.
    std::FILE* f = archive_open("LEVEL1.LEV", "rb");
    char got[6] = {};
    ASSERT_EQ(std::fread(got, 1, 5, f), 5u);
    EXPECT_STREQ(got, "level");
    archive_close(f);
}

TEST(Respack, RefusesWhatThePackerCannotStore) {
    fs::create_directory("empty");
    write_file("empty/a.txt", "a");
    write_file("empty/b.txt", "");
    EXPECT_NE(respack("pack empty out.res"), 0);
    EXPECT_NE(read_file("err.txt").find("empty file: b.txt"), std::string::npos);

    fs::create_directory("long");
    // Ten characters before the dot, two more than an 8.3 name allows.
    write_file("long/longername.txt", "x");
    EXPECT_NE(respack("pack long out.res"), 0);
    EXPECT_NE(read_file("err.txt").find("longername.txt"), std::string::npos);

    fs::create_directory("none");
    EXPECT_NE(respack("pack none out.res"), 0);
    EXPECT_NE(respack("pack missing out.res"), 0);
    EXPECT_NE(respack("list missing.res"), 0);
    EXPECT_EQ(respack("frobnicate"), 2);
}

// An archive whose directory names a member outside the target directory.
TEST(Respack, ExtractRefusesMemberNamesThatAreNotPlain) {
    std::vector<unsigned char> dir(ARCHIVE_DIRECTORY_SIZE, 0);
    std::strcpy(reinterpret_cast<char*>(dir.data()), "../evil.txt");
    // The size 4 is the length of "evil"; 3608 is 0x0e18, stored low byte first as 0x18, 0x0e. The
    // fields have to be filled in before the directory is scrambled.
    dir[16] = 4;
    dir[20] = 3608 & 0xff;
    dir[21] = 3608 >> 8;
    scramble_archive_directory(dir.data());
    std::string bytes("\1\0\0\0", 4);
    bytes += std::string(dir.begin(), dir.end());
    bytes += std::string("\xff\x90\x14\0", 4);  // 1347839
    bytes += "evil";
    write_file("bad.res", bytes);
    fs::create_directory("out");
    // From out/x the member's "../" leads to out/evil.txt, the path checked next.
    EXPECT_NE(respack("extract bad.res out/x"), 0);
    EXPECT_FALSE(fs::exists("out/evil.txt"));
    EXPECT_NE(read_file("err.txt").find("not a plain 8.3 name"), std::string::npos);
}

TEST(Respack, ReportsTheArchivesOwnMessageWithoutMessageInf) {
    fs::remove("message.inf");
    std::string bytes = std::string("\1\0\0\0", 4) + std::string(ARCHIVE_DIRECTORY_SIZE, '\0');
    // One below the number that ends the directory in the test above, which is enough to fail the
    // check.
    bytes += std::string("\xfe\x90\x14\0", 4);  // 1347838
    write_file("bad.res", bytes);
    EXPECT_EQ(respack("list bad.res"), 1);
    EXPECT_EQ(read_file("err.txt"), "respack: initqopen-ben nem stimmel magicnumber!\n");
}

TEST(Respack, ReadmeMemberMatchesTheGamesKey) {
    write_file("readme.src", "Welcome to the game.\n");
    ASSERT_EQ(respack("readme readme.src kiment.leb"), 0);
    // The expected bytes come from the function whose members extract_readme decodes, so a tool
    // using another key would fail here.
    EXPECT_EQ(read_file("kiment.leb"), make_readme_member("Welcome to the game.\n"));
}

}  // namespace
