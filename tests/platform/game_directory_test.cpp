// Where the game works: the choice of the game directory, the per-user
// directory made on the first start, the shipped data read through the file
// layer, and a file from the command line placed in lev/ or rec/.

#include "base/game_directory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files.h"
#include "platform/listing.h"
#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;
using torv_test::read_file;
using torv_test::write_file;

// Gives an absolute path based on the working directory at the moment of the call, so the same
// name yields another path after a change of directory.
std::string here(const std::string& name) {
    return (fs::current_path() / name).string();
}

// Directories of the scratch directory: a build's game directory (program
// and data, writable), an installed tree (program in bin, data in
// share/torv), a directory the player starts the game from, and a home.
struct layout {
    std::string build = here("build/game");
    std::string bin = here("usr/bin");
    std::string share = here("usr/share/torv");
    std::string elsewhere = here("work");
    std::string home = here("home");

    // Only build and share receive torv.res, the file by which a directory is recognised as
    // holding the data. The other three exist but stay empty.
    layout() {
        for (const std::string& d : {build, bin, share, elsewhere, home}) {
            fs::create_directories(d);
        }
        write_file(build + "/torv.res", "res");
        write_file(share + "/torv.res", "res");
    }

    // The starting point for the cases: an installed program started from a directory without
    // data. The --data-dir and XDG_DATA_HOME fields are left unset, and each case then changes
    // what it is about.
    game_directory_request installed() const {
        game_directory_request r;
        r.current = elsewhere;
        r.program = bin;
        r.installed_data = share;
        r.home = home;
        return r;
    }
};

// One request with the two directories it should lead to. An empty shipped directory means that
// the game directory holds the data itself.
struct choice_case {
    const char* what;
    game_directory_request request;
    std::string game;
    std::string shipped;
};

TEST(GameDirectory, ChoosesWhereTheGameWorksAndWhereItsDataLies) {
    const layout l;
    std::vector<choice_case> cases;
    {
        game_directory_request r = l.installed();
        // The request is copied into the case, so later changes to r do not reach cases already
        // stored.
        cases.push_back({"installed: the per-user directory under HOME", r,
                         l.home + "/.local/share/torv", l.share});
        // An absolute XDG_DATA_HOME goes before HOME, and only "torv" is added to it.
        r.xdg_data_home = here("xdg");
        cases.push_back({"installed: under XDG_DATA_HOME", r, here("xdg") + "/torv", l.share});
        // A relative path is ignored and the choice falls back to HOME, as if the variable were
        // unset.
        r.xdg_data_home = "relative/xdg";
        cases.push_back(
            {"a relative XDG_DATA_HOME is not used", r, l.home + "/.local/share/torv", l.share});
    }
    {
        game_directory_request r = l.installed();
        // Data in the current directory decides the choice even though the installed data exists
        // too.
        r.current = l.build;
        cases.push_back({"started inside a directory holding torv.res", r, l.build, ""});
    }
    {
        game_directory_request r = l.installed();
        // The current directory has no data here, so the program's own directory is used for both
        // purposes.
        r.program = l.build;
        cases.push_back({"the build's game directory started from elsewhere", r, l.build, ""});
    }
    {
        game_directory_request r = l.installed();
        // This directory is never created: choosing only names it, and making it is the work of
        // prepare_game_directory. The program directory has no torv.res, so the data comes from
        // the installed place.
        r.data_dir = here("mine");
        cases.push_back(
            {"--data-dir without data reads the installed data", r, here("mine"), l.share});
        // Now both the program's directory and the installed one hold torv.res, and the program's
        // goes first.
        r.program = l.build;
        cases.push_back({"--data-dir without data reads the program's", r, here("mine"), l.build});
        // With the data in the given directory itself no second place is needed, so shipped is
        // empty.
        r.data_dir = l.build;
        cases.push_back({"--data-dir with data is the working directory of old", r, l.build, ""});
    }
    for (const choice_case& c : cases) {
        game_directories chosen;
        std::string why;
        // The reason is printed when a request is refused, and the test stops because the chosen
        // directories would then mean nothing.
        ASSERT_TRUE(choose_game_directories(c.request, chosen, why)) << c.what << ": " << why;
        EXPECT_EQ(chosen.game, c.game) << c.what;
        EXPECT_EQ(chosen.shipped, c.shipped) << c.what;
    }
}

TEST(GameDirectory, NoDataAnywhereOrNoHomeIsAReasonNotToStart) {
    const layout l;
    game_directory_request r = l.installed();
    // None of the places looked at holds torv.res any more. The reason has to name the installed
    // directory that was tried.
    r.installed_data = here("usr/share/none");
    game_directories chosen;
    std::string why;
    EXPECT_FALSE(choose_game_directories(r, chosen, why));
    EXPECT_NE(why.find("cannot find the game's data (torv.res)"), std::string::npos) << why;
    EXPECT_NE(why.find(r.installed_data), std::string::npos) << why;

    r = l.installed();
    // The data is found this time, but with neither HOME nor XDG_DATA_HOME there is no place for
    // the per-user directory. The reason points to the option that supplies one.
    r.home.clear();
    EXPECT_FALSE(choose_game_directories(r, chosen, why));
    EXPECT_NE(why.find("--data-dir"), std::string::npos) << why;
}

// The shipped data of an installed game: two sets, the set list, samples.
void make_shipped_data(const std::string& share) {
    // Parent directories are made as well. The level and set files each get text of their own, so
    // a test can tell which one it has read.
    fs::create_directories(share + "/lgr");
    fs::create_directories(share + "/lev");
    write_file(share + "/torv.res", "res");
    write_file(share + "/lgr/default.lgr", "shipped default");
    write_file(share + "/lgr/desert.lgr", "shipped desert");
    write_file(share + "/lgr/lgrlist.txt", "1 default\n");
    write_file(share + "/lev/tutor1.lev", "tutor");
    write_file(share + "/lev/meadow.lev", "meadow");
}

TEST(GameDirectory, TheFirstStartMakesThePerUserDirectoryAndLaterOnesKeepIt) {
    const std::string share = here("share/torv");
    make_shipped_data(share);
    // Neither this directory nor its parents under home exist yet, so preparing has to make the
    // whole chain.
    const game_directories d{here("home/.local/share/torv"), share};
    std::string why;
    ASSERT_TRUE(prepare_game_directory(d, why)) << why;
    // Levels and the set list are copied, and rec is made empty. The sets and the archive are not
    // copied and continue to be read from share.
    EXPECT_EQ(read_file(d.game + "/lev/tutor1.lev"), "tutor");
    EXPECT_EQ(read_file(d.game + "/lev/meadow.lev"), "meadow");
    EXPECT_TRUE(fs::is_directory(d.game + "/rec"));
    EXPECT_EQ(read_file(d.game + "/lgr/lgrlist.txt"), "1 default\n");
    EXPECT_FALSE(fs::exists(d.game + "/lgr/default.lgr")) << "the sets are read where they are";
    EXPECT_FALSE(fs::exists(d.game + "/torv.res"));

    // The player's own changes stay: a sample deleted, a level edited.
    fs::remove(d.game + "/lev/meadow.lev");
    write_file(d.game + "/lev/tutor1.lev", "edited");
    write_file(d.game + "/lgr/lgrlist.txt", "1 desert\n");
    // The directory exists now, so this second call must succeed without copying anything. If it
    // only filled in missing files, the deleted level would come back.
    ASSERT_TRUE(prepare_game_directory(d, why)) << why;
    EXPECT_FALSE(fs::exists(d.game + "/lev/meadow.lev"));
    EXPECT_EQ(read_file(d.game + "/lev/tutor1.lev"), "edited");
    EXPECT_EQ(read_file(d.game + "/lgr/lgrlist.txt"), "1 desert\n");
}

TEST(GameDirectory, ADirectoryThatCannotBeMadeIsAReasonNotToStart) {
    const std::string share = here("share/torv");
    make_shipped_data(share);
    // A plain file stands where a directory is needed: first as the parent of the wanted
    // directory, then under the wanted name itself. The two give different reasons.
    write_file("a_file", "x");
    std::string why;
    EXPECT_FALSE(prepare_game_directory({here("a_file/torv"), share}, why));
    EXPECT_NE(why.find("cannot make the directory " + here("a_file/torv")), std::string::npos)
        << why;
    EXPECT_FALSE(prepare_game_directory({here("a_file"), share}, why));
    EXPECT_NE(why.find("a file of that name is in the way"), std::string::npos) << why;
}

// The file layer with a shipped data directory set, working in game/.
class ShippedData : public ::testing::Test {
  protected:
    // The data is made before the change of directory, because here() follows the working
    // directory. Once inside game/, the parent path leads back to the scratch directory, and the
    // shipped directory is passed as an absolute path.
    void SetUp() override {
        make_shipped_data(here("share"));
        fs::create_directories("game/lgr");
        fs::create_directories("game/lev");
        fs::current_path("game");
        set_shipped_data_directory(fs::current_path().parent_path().string() + "/share");
    }
    // The shipped directory and the working directory both belong to the whole process, so a later
    // test would inherit them if they were not reset.
    void TearDown() override {
        set_shipped_data_directory("");
        fs::current_path("..");
    }
};

// A result of 0 means that a name was found. Each name is copied into the vector because the next
// call reuses the buffer, and the listing is closed even when nothing matched.
std::vector<std::string> list(const char* pattern) {
    std::vector<std::string> names;
    char name[FIND_NAME_SIZE];
    for (int r = listing_first(pattern, name); r == 0; r = listing_next(name)) {
        names.push_back(name);
    }
    listing_close();
    return names;
}

// Opens by way of open_file, so the fallback to the shipped data applies. A file that cannot be
// opened gives "(none)", which lets a test compare text in both cases. At most 63 bytes are read,
// more than these test files hold.
std::string read_through(const char* name) {
    std::FILE* f = open_file(name, "rb");
    if (!f) {
        return "(none)";
    }
    char buffer[64] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    return std::string(buffer, n);
}

TEST_F(ShippedData, TheArchiveAndTheSetsAreReadFromTheShippedDataUnlessThePlayerHasThem) {
    // The player's set differs from the shipped one in case. The lookups below also use other
    // cases and a backslash, and must still reach the right file.
    write_file("lgr/DESERT.LGR", "the player's desert");
    EXPECT_EQ(read_through("torv.res"), "res");
    EXPECT_EQ(read_through("lgr\\DEFAULT.LGR"), "shipped default");
    EXPECT_EQ(read_through("lgr\\desert.lgr"), "the player's desert");
    EXPECT_TRUE(file_exists("lgr\\default.lgr"));
    // Names appear as they are spelled on disk. The shipped desert.lgr is left out because the
    // player's DESERT.LGR equals it when case is ignored.
    const std::vector<std::string> sets = {"DESERT.LGR", "default.lgr"};
    EXPECT_EQ(list("lgr\\*.lgr"), sets) << "one desert: the player's";
}

TEST_F(ShippedData, LevelsAndWritesStayInTheGameDirectory) {
    EXPECT_FALSE(file_exists("lev\\tutor1.lev")) << "lev/ is seeded, not read through";
    EXPECT_TRUE(list("lev\\*.lev").empty());
    EXPECT_EQ(read_through("lev\\meadow.lev"), "(none)");

    // Opening for writing goes to the game directory even though this name exists only in the
    // shipped data. From then on the new file hides the shipped one, so reading gives "mine".
    std::FILE* f = open_file("torv.res", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("mine", f);
    std::fclose(f);
    EXPECT_EQ(read_file("torv.res"), "mine");
    EXPECT_EQ(read_file("../share/torv.res"), "res") << "the shipped data is never written";
    EXPECT_EQ(read_through("torv.res"), "mine");
}

// One file to be placed. Null source bytes mean that the source is not created, and the last field
// is the resulting name on success or a part of the reason on refusal.
struct placing_case {
    const char* what;
    const char* source;  // in the scratch directory
    const char* source_bytes;
    const char* already;  // in lev/, or null
    const char* already_bytes;
    bool placed;
    const char* name_or_reason;
};

TEST(PlaceInGameDirectory, AFileFromAnywhereIsCopiedUnderItsNameOrRefusedWithTheReason) {
    // Equal contents count as placed, while different contents under the same name are refused.
    // RIDE.LEV is matched with the ride.lev already there, and the name handed back is the
    // existing spelling. An 8.3 name has at most eight characters before the dot, and
    // "verylongname" has twelve.
    const placing_case cases[] = {
        {"a new level", "in/ride.lev", "ride", nullptr, nullptr, true, "ride.lev"},
        {"an equal copy is there", "in/ride.lev", "ride", "ride.lev", "ride", true, "ride.lev"},
        {"the name in another case", "in/RIDE.LEV", "ride", "ride.lev", "ride", true, "ride.lev"},
        {"a different file of that name", "in/ride.lev", "new", "ride.lev", "old", false,
         "a different file named ride.lev is already in"},
        {"not an 8.3 name", "in/a long ride.lev", "x", nullptr, nullptr, false, "8.3 names"},
        {"a name too long", "in/verylongname.lev", "x", nullptr, nullptr, false, "8.3 names"},
        {"no such file", "in/none.lev", nullptr, nullptr, nullptr, false, "no such file"},
    };
    for (const placing_case& c : cases) {
        // Both trees are cleared for each case; a ride.lev left from the case before would change
        // the outcome of the next.
        fs::remove_all("in");
        fs::remove_all("game");
        fs::create_directories("in");
        fs::create_directories("game/lev");
        if (c.source_bytes) {
            write_file(c.source, c.source_bytes);
        }
        if (c.already) {
            write_file(std::string("game/lev/") + c.already, c.already_bytes);
        }
        std::string name;
        std::string why;
        const bool placed = place_in_game_directory(here(c.source), here("game/lev"), name, why);
        // Stops on a wrong outcome, because the checks below read either the name or the reason
        // depending on it.
        ASSERT_EQ(placed, c.placed) << c.what << ": " << why;
        if (placed) {
            EXPECT_EQ(name, c.name_or_reason) << c.what;
            // Holds whether the file was copied or an equal one was there already.
            EXPECT_EQ(read_file("game/lev/" + name), c.source_bytes) << c.what;
        } else {
            EXPECT_NE(why.find(c.name_or_reason), std::string::npos) << c.what << ": " << why;
            if (c.already) {
                EXPECT_EQ(read_file(std::string("game/lev/") + c.already), c.already_bytes)
                    << c.what << ": the file there is left as it was";
            }
        }
    }
}

TEST(PlaceInGameDirectory, AFileAlreadyInPlaceIsTakenAsItIs) {
    fs::create_directories("game/lev");
    write_file("game/lev/here.lev", "here");
    std::string name;
    std::string why;
    // The path takes a detour through "..", yet it means the file already in lev/. It must be
    // accepted without being refused as a duplicate or damaged by a copy onto itself.
    ASSERT_TRUE(
        place_in_game_directory(here("game/lev/../lev/here.lev"), here("game/lev"), name, why))
        << why;
    EXPECT_EQ(name, "here.lev");
    EXPECT_EQ(read_file("game/lev/here.lev"), "here");
}

}  // namespace
