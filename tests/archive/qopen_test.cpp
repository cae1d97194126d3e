/*
 * Checks the archive from both ends: packing files into one, and opening, seeking, reading and
 * closing its members, with the loose files of development mode as the other source. The archive's
 * state is global to the program, so a test needs it uninitialised at its start and calls
 * archive_init once, or archive_reset before a further start. Files are made under relative names,
 * so the current directory matters, and some tests change it. The expected offsets follow from the
 * layout: 4 bytes of count, 3600 of directory, 4 of magic, then data from 3608.
 */
#include "archive/archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;
using torv_test::read_file;
using torv_test::write_file;

// Bytes that differ from member to member and from position to position.
std::string member_bytes(char seed, int size) {
    // Steps of 7 pass through all 256 byte values before repeating, so a read that starts a few
    // bytes off cannot match.
    std::string s;
    for (int i = 0; i < size; ++i) {
        s += static_cast<char>(seed + i * 7);
    }
    return s;
}

// Shifts an unsigned copy, so the bytes come out low first on any machine and negative values work
// too: -3 becomes FD FF FF FF.
std::string le32(int v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) {
        s[i] = static_cast<char>(static_cast<unsigned>(v) >> (8 * i));
    }
    return s;
}

struct fixture_member {
    const char* name;
    std::string bytes;
};

// The tests use these by index, in the order written here. The archive's own order differs, as the
// packer sorts by name: ALPHA.TXT, Gamma.rec, beta.lev, delta.
const std::vector<fixture_member>& fixture_members() {
    static const std::vector<fixture_member> members = {
        {"ALPHA.TXT", member_bytes('a', 100)},
        {"beta.lev", member_bytes('b', 70000)},  // more than one copy block
        {"Gamma.rec", member_bytes('c', 9)},
        {"delta", member_bytes('d', 4)},
    };
    return members;
}

// Packs the fixture members from directory "src" into torv.res.
void pack_fixture() {
    fs::create_directory("src");
    for (const fixture_member& m : fixture_members()) {
        write_file(std::string("src/") + m.name, m.bytes);
    }
    pack_archive("src", "torv.res");
}

// A short read fails the test but does not stop it; the rest of the returned string then stays
// zero.
std::string read_n(std::FILE* f, int n) {
    std::string s(n, '\0');
    EXPECT_EQ(std::fread(s.data(), 1, n, f), static_cast<std::size_t>(n));
    return s;
}

// A hand-made archive: count, directory of the given entries (scrambled with
// scramble_archive_directory), magic and data.
std::string craft_archive(int count, const std::vector<archive_entry>& entries, int magic,
                          const std::string& data) {
    // The count is written as given and not taken from entries, so a header can claim 151 members
    // with an empty directory. At most 150 entries of 24 bytes fit into dir.
    std::vector<unsigned char> dir(ARCHIVE_DIRECTORY_SIZE, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        unsigned char* raw = dir.data() + i * ARCHIVE_ENTRY_SIZE;
        // Copies all 16 bytes of the name, so a name without a terminator reaches the file
        // unchanged.
        std::memcpy(raw, entries[i].name, 16);
        std::string size = le32(entries[i].size);
        std::string offset = le32(entries[i].offset);
        std::memcpy(raw + 16, size.data(), 4);
        std::memcpy(raw + 20, offset.data(), 4);
    }
    scramble_archive_directory(dir.data());
    return le32(count) + std::string(dir.begin(), dir.end()) + le32(magic) + data;
}

// Development mode needs ..\files\ beside the game directory: the test plays
// in scratch/game with the loose files in scratch/files.
void enter_development_game_directory() {
    // A failed ASSERT_EQ leaves this helper but not the test that called it. After the call, loose
    // files are reached as ../files/.
    fs::create_directory("files");
    fs::create_directory("game");
    ASSERT_EQ(::chdir("game"), 0);
    write_file("message.inf", "");
    write_file("files.inf", "");
}

TEST(Archive, PackedMembersReadBackInAnyLetterCase) {
    pack_fixture();
    archive_init();
    ASSERT_EQ(archive_member_count(), 4);
    const char* asked[] = {"alpha.txt", "BETA.LEV", "gamma.REC", "DeLtA"};
    for (std::size_t i = 0; i < fixture_members().size(); ++i) {
        const fixture_member& m = fixture_members()[i];
        std::FILE* f = archive_open(asked[i], "rb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(read_n(f, static_cast<int>(m.bytes.size())), m.bytes) << m.name;
        archive_close(f);
    }
}

TEST(Archive, LayoutHasCountScrambledDirectoryMagicAndRawData) {
    pack_fixture();
    const std::string bytes = read_file("torv.res");
    // Stops here if the file is too short, before the substr calls below take offsets beyond its
    // end.
    ASSERT_GT(bytes.size(), static_cast<std::size_t>(ARCHIVE_HEADER_SIZE));
    EXPECT_EQ(bytes.substr(0, 4), le32(4));
    EXPECT_EQ(bytes.substr(3604, 4), le32(1347839));
    std::string dir = bytes.substr(4, ARCHIVE_DIRECTORY_SIZE);
    EXPECT_EQ(dir.find("ALPHA.TXT"), std::string::npos) << "directory stored in the clear";
    // Scrambling a second time restores the plain directory, so the same function serves for both
    // directions.
    scramble_archive_directory(reinterpret_cast<unsigned char*>(dir.data()));
    // Sorted by name: upper case before lower case.
    EXPECT_STREQ(dir.c_str(), "ALPHA.TXT");
    EXPECT_EQ(dir.substr(16, 4), le32(100));
    // Offsets count from the start of the archive file. ALPHA.TXT begins right after the header at
    // 3608 and is 100 bytes long, so Gamma.rec begins at 3708.
    EXPECT_EQ(dir.substr(20, 4), le32(3608));
    EXPECT_STREQ(dir.c_str() + 24, "Gamma.rec");
    EXPECT_EQ(dir.substr(24 + 20, 4), le32(3708));
    EXPECT_EQ(bytes.substr(3608, 100), fixture_members()[0].bytes);
    // Entries beyond the count are zero.
    EXPECT_EQ(dir.substr(4 * 24), std::string(ARCHIVE_DIRECTORY_SIZE - 4 * 24, '\0'));
}

TEST(Archive, PackingTheSameFilesGivesTheSameBytes) {
    pack_fixture();
    const std::string first = read_file("torv.res");
    pack_archive("src", "again.res");
    EXPECT_EQ(read_file("again.res"), first);
}

TEST(Archive, SeeksAreRelativeToTheMember) {
    pack_fixture();
    archive_init();
    const std::string& alpha = fixture_members()[0].bytes;
    std::FILE* f = archive_open("alpha.txt", "rb");
    // alpha.txt is followed by other members, so the end must be the member's own: 100 - 4 = 96.
    // Seeking from the end of the archive would read bytes of delta.
    ASSERT_EQ(archive_seek(f, -4, SEEK_END), 0);
    EXPECT_EQ(read_n(f, 4), alpha.substr(96, 4));
    ASSERT_EQ(archive_seek(f, 10, SEEK_SET), 0);
    EXPECT_EQ(read_n(f, 3), alpha.substr(10, 3));
    // The read before this one ended at 13, and 5 more make 18.
    ASSERT_EQ(archive_seek(f, 5, SEEK_CUR), 0);
    EXPECT_EQ(read_n(f, 2), alpha.substr(18, 2));
    archive_close(f);
}

TEST(Archive, AFourthOpenMemberIsRefusedUntilOneCloses) {
    pack_fixture();
    archive_init();
    std::FILE* a = archive_open("alpha.txt", "rb");
    std::FILE* b = archive_open("beta.lev", "rb");
    std::FILE* c = archive_open("gamma.rec", "rt");
    // The table has three rows. The refused open must leave them alone, so that closing one member
    // is enough to let delta in.
    EXPECT_FATAL(archive_open("delta", "rb"), "qopen-ben Nyitva == MAXNYITVA!");
    archive_close(b);
    std::FILE* d = archive_open("delta", "rb");
    EXPECT_EQ(read_n(d, 4), fixture_members()[3].bytes);
    archive_close(a);
    archive_close(c);
    archive_close(d);
}

TEST(Archive, ClosingOutOfOrderKeepsTheOtherMembersRight) {
    pack_fixture();
    archive_init();
    std::FILE* a = archive_open("alpha.txt", "rb");
    std::FILE* b = archive_open("beta.lev", "rb");
    std::FILE* c = archive_open("gamma.rec", "rb");
    // Closes the member opened first while two later ones stay open: their rows must still lead to
    // the right offset and size. For c the fourth byte from the end is 9 - 4 = 5, for b it is
    // 70000 - 4 = 69996.
    archive_close(a);
    ASSERT_EQ(archive_seek(c, -4, SEEK_END), 0);
    EXPECT_EQ(read_n(c, 4), fixture_members()[2].bytes.substr(5, 4));
    ASSERT_EQ(archive_seek(b, -4, SEEK_END), 0);
    EXPECT_EQ(read_n(b, 4), fixture_members()[1].bytes.substr(69996, 4));
    archive_close(c);
    ASSERT_EQ(archive_seek(b, 1, SEEK_SET), 0);
    EXPECT_EQ(read_n(b, 2), fixture_members()[1].bytes.substr(1, 2));
    archive_close(b);
    // With nothing open any more, the close is refused for the empty table, not for an unknown
    // stream.
    EXPECT_FATAL(archive_close(b), "qclose-ban !Nyitva!");
}

TEST(Archive, InterfaceChecks) {
    // These two must come before archive_init, as they expect the message for a missing start.
    EXPECT_FATAL(archive_open("alpha.txt", "rb"), "qopen initqopen nelkul!");
    EXPECT_FATAL(archive_close(nullptr), "qclose initqopen nelkul!");
    pack_fixture();
    archive_init();
    EXPECT_FATAL(archive_init(), "initqopen tobbszor hivva!");
    EXPECT_FATAL(archive_open("alpha.txt", "wb"), "qopen-ben sem rb, sem rt!: ");
    EXPECT_FATAL(archive_open("alpha.txt", "r"), "qopen-ben sem rb, sem rt!: ");
    // The whole name has to match: alpha does not find ALPHA.TXT.
    EXPECT_FATAL(archive_open("alpha", "rb"), "qopen nem talalta meg nagyfileban file-t!: ");
    std::FILE* a = archive_open("alpha.txt", "rb");
    EXPECT_FATAL(archive_seek(a, 0, 3),
                 "whence != SEEK_SET && whence != SEEK_END && whence != SEEK_CUR!");
    // A stream that did not come from archive_open. Member a stays open meanwhile, since with an
    // empty table archive_close would stop with its other message.
    std::FILE* stranger = std::fopen("torv.res", "rb");
    EXPECT_FATAL(archive_close(stranger), "qclose nem talalta meg h-t!");
    EXPECT_FATAL(archive_seek(stranger, 0, SEEK_SET), "qclose nem talalta meg h-t!");
    std::fclose(stranger);
    archive_close(a);
    EXPECT_FATAL(scramble_archive_directory(nullptr), "titkosit-ban !Leirotomb!");
}

TEST(Archive, MissingArchiveIsAUserMessageNamingIt) {
    // Caught by hand because the detail is checked as well as the text; in these tests a fatal
    // error arrives as a fatal_exit exception.
    try {
        archive_init();
        ADD_FAILURE() << "no fatal error";
    } catch (const torv_test::fatal_exit& e) {
        EXPECT_STREQ(e.text(), "Missing file!: ");
        EXPECT_STREQ(e.detail(0), "torv.res");
    }
}

// One broken archive and the message it must give. The field what also becomes the end of the
// test's name, so it has to be unique and made of letters and digits. PrintTo shows it in place of
// the raw bytes.
struct header_case {
    const char* what;
    std::string bytes;
    const char* message;
    friend void PrintTo(const header_case& c, std::ostream* os) { *os << c.what; }
};

class BadArchiveTest : public ::testing::TestWithParam<header_case> {};

TEST_P(BadArchiveTest, IsRefused) {
    write_file("torv.res", GetParam().bytes);
    EXPECT_FATAL(archive_init(), GetParam().message);
}

// A valid archive to cut short: 2000 bytes end inside the directory, and 3606 end after two of the
// four magic bytes.
const std::string good_header = craft_archive(1, {{"A", 1, 3608}}, 1347839, "x");

// The counts lie just outside the allowed 1 to 150, or below zero, and the wrong magic is off by
// one.
INSTANTIATE_TEST_SUITE_P(
    Archive, BadArchiveTest,
    ::testing::Values(header_case{"magic", craft_archive(1, {{"A", 1, 3608}}, 1347838, "x"),
                                  "initqopen-ben nem stimmel magicnumber!"},
                      header_case{"count0", craft_archive(0, {}, 1347839, ""),
                                  "Fileszam <= 0 || Fileszam > FILESZAM!"},
                      header_case{"count151", craft_archive(151, {}, 1347839, ""),
                                  "Fileszam <= 0 || Fileszam > FILESZAM!"},
                      header_case{"countnegative", craft_archive(-3, {}, 1347839, ""),
                                  "Fileszam <= 0 || Fileszam > FILESZAM!"},
                      header_case{"empty", "", "initqopen-ben nem sikerult olvasni!"},
                      header_case{"shortcount", "\1\0", "initqopen-ben nem sikerult olvasni!"},
                      header_case{"shortdirectory", good_header.substr(0, 2000),
                                  "initqopen-ben nem sikerult olvasni!"},
                      header_case{"shortmagic", good_header.substr(0, 3606),
                                  "initqopen-ben nem sikerult olvasni!"}),
    [](const ::testing::TestParamInfo<header_case>& param_info) { return param_info.param.what; });

TEST(Archive, HostileDirectoryEntriesStayContained) {
    // A name filling all 16 bytes without a terminator, a member far past
    // the end and one at a negative offset.
    archive_entry unterminated{};
    std::memset(unterminated.name, 'N', 16);
    unterminated.size = 5;
    unterminated.offset = 3608;
    write_file("torv.res",
               craft_archive(3, {unterminated, {"FAR", 0x7fffffff, 0x7fffff00}, {"NEG", 4, -100}},
                             1347839, "hello"));
    archive_init();
    // Fifteen letters open the entry that was stored with sixteen, because the last byte of a name
    // is given up for the terminator.
    std::FILE* f = archive_open("NNNNNNNNNNNNNNN", "rb");
    EXPECT_EQ(read_n(f, 5), "hello");
    archive_close(f);
    // Opening works, as a file position may lie past the end of the file; the reads then give EOF.
    // Offset plus size is 4294967039, more than a signed 32-bit number holds, and the seek from
    // the end has to cope with that.
    std::FILE* far = archive_open("far", "rb");
    EXPECT_EQ(std::fgetc(far), EOF);
    archive_seek(far, -1, SEEK_END);
    EXPECT_EQ(std::fgetc(far), EOF);
    archive_close(far);
    EXPECT_FATAL(archive_open("neg", "rb"), "Nem mukodik fseek qopen-ben!");
    // The refused open did not take a row of the table.
    std::FILE* a = archive_open("far", "rb");
    std::FILE* b = archive_open("far", "rb");
    std::FILE* c = archive_open("far", "rb");
    archive_close(a);
    archive_close(b);
    archive_close(c);
}

TEST(Archive, ResetAllowsANewStart) {
    pack_fixture();
    archive_init();
    std::FILE* a = archive_open("alpha.txt", "rb");
    (void)a;
    // Called with a member still open: afterwards opening is refused as before any start, and a
    // new start is accepted.
    archive_reset();
    EXPECT_FATAL(archive_open("alpha.txt", "rb"), "qopen initqopen nelkul!");
    archive_init_from("torv.res");
    EXPECT_EQ(archive_member_count(), 4);
}

TEST(DevelopmentMode, ReadsLooseFilesAndGivesNullForMissingOnes) {
    enter_development_game_directory();
    write_file("../files/level01.lev", "loose");
    archive_init();
    EXPECT_EQ(archive_member_count(), 0);
    // The name is asked for in upper case while the file on disk is in lower case. Member count 0
    // shows that no packed directory was read.
    std::FILE* f = archive_open("LEVEL01.LEV", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_n(f, 5), "loose");
    ASSERT_EQ(archive_seek(f, -2, SEEK_END), 0);
    EXPECT_EQ(read_n(f, 2), "se");
    // Missing files do not use up the open table.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(archive_open("missing.lev", "rb"), nullptr);
    }
    // With f still open, these two take the last rows.
    std::FILE* g = archive_open("level01.lev", "rt");
    std::FILE* h = archive_open("level01.lev", "rb");
    EXPECT_FATAL(archive_open("level01.lev", "rb"), "qopen-ben Nyitva == MAXNYITVA!");
    archive_close(g);
    archive_close(f);
    archive_close(h);
}

TEST(DevelopmentMode, NamesThatLeaveTheDirectoryAreRefused) {
    enter_development_game_directory();
    // This file exists, so the first two names below would lead to something real; they are
    // refused for their form and not because nothing is found.
    write_file("secret.txt", "no");
    write_file("../files/ok.txt", "ok");
    archive_init();
    const char* bad[] = {"..\\game\\secret.txt",
                         "../game/secret.txt",
                         "..",
                         ".",
                         "a/b",
                         "a\\b",
                         ".hidden",
                         "thirteenchars",
                         "",
                         "/etc/passwd",
                         "abcdefghi.txt"};
    for (const char* name : bad) {
        EXPECT_FATAL(archive_open(name, "rb"), "Hibas nev qopen-ben!: ");
    }
    // A plain name is still accepted after all the refusals.
    std::FILE* f = archive_open("ok.txt", "rb");
    EXPECT_NE(f, nullptr);
    archive_close(f);
}

TEST(Packer, RefusesEmptyAndTooManyFilesAndSkipsLongNames) {
    fs::create_directory("empty");
    write_file("empty/a.txt", "x");
    write_file("empty/zero.txt", "");
    EXPECT_FATAL(pack_archive("empty", "out.res"), "Hossz <= 0!");

    // Names that are not 8.3 names cannot be opened by the program: not packed.
    fs::create_directory("long");
    write_file("long/abcdefghi.txt", "x");
    write_file("long/ok.txt", "x");
    pack_archive("long", "long.res");
    archive_init_from("long.res");
    ASSERT_EQ(archive_member_count(), 1);
    EXPECT_STREQ(archive_member(0).name, "ok.txt");
    // Needed before the next archive_init_from, as a second start without a reset is fatal.
    archive_reset();

    fs::create_directory("many");
    // Makes f0 to f150, one file over the limit. With f0 removed, 150 entries of 24 bytes fill the
    // 3600-byte directory exactly.
    for (int i = 0; i < 151; ++i) {
        write_file("many/f" + std::to_string(i), "x");
    }
    EXPECT_FATAL(pack_archive("many", "out.res"), "becsomagolban tul sok file!");
    fs::remove("many/f0");
    pack_archive("many", "out.res");
    archive_init_from("out.res");
    EXPECT_EQ(archive_member_count(), 150);
}

TEST(Packer, LeavesTheOutputOutWhenItIsInTheDirectory) {
    fs::create_directory("src");
    write_file("src/a.txt", "abc");
    pack_archive("src", "src/torv.res");
    pack_archive("src", "src/torv.res");  // the old archive is not packed into the new one
    ASSERT_EQ(::chdir("src"), 0);
    // With message.inf alone the packed torv.res is still read, as the member count of 1 shows;
    // the development tests write files.inf too.
    write_file("message.inf", "");
    archive_init();
    ASSERT_EQ(archive_member_count(), 1);
    EXPECT_STREQ(archive_member(0).name, "a.txt");
}

TEST(Packer, PackingPacksTheCurrentDirectoryIntoTheParent) {
    fs::create_directory("files");
    write_file("files/one.txt", "1");
    write_file("files/two.txt", "22");
    ASSERT_EQ(::chdir("files"), 0);
    // Success also ends through the fatal path, so this message means that the files were packed.
    // The archive is then found one directory up, as torv.res.
    EXPECT_FATAL(pack_archive_and_exit(), "Becsomagolta file-okat!");
    ASSERT_EQ(::chdir(".."), 0);
    archive_init();
    ASSERT_EQ(archive_member_count(), 2);
    std::FILE* f = archive_open("TWO.TXT", "rb");
    EXPECT_EQ(read_n(f, 2), "22");
    archive_close(f);
}

}  // namespace
