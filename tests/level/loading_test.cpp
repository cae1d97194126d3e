// Loading levels for play and for the editor: reuse, the force-reload flag,
// the graphics-set fallback, fitting pictures and textures to the set, and
// the screens of refused levels.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/units.h"
#include "level/level.h"
#include "level/level_fixtures.h"
#include "lgr/graphics_set.h"
#include "lgr/lgr_fixture.h"
#include "play/level_loading.h"
#include "sim/bike.h"
#include "sim/segment_grid.h"
#include "support/fatal_test.h"

namespace {

using level_test::picture;
using level_test::set_name;

// Keeps copies of the lines, because the hook gets bare pointers that need not outlive the call.
struct shown_screen {
    loader_screen kind;
    std::vector<std::string> lines;
};
// Global because the hook is a plain function with no object to write into. SetUp() empties it for
// each test, and a test clears it again before a second step it wants to count alone.
std::vector<shown_screen> shown;

void record(loader_screen kind, const std::vector<const char*>& lines) {
    shown.push_back({kind, std::vector<std::string>(lines.begin(), lines.end())});
}

// Names the parts the tests ask for: the textures sky and ground, the picture stone and the mask
// hole. A name that is not listed counts as missing from the set.
const char* const SET_LIST =
    "sky text 500 s\n"
    "ground text 100 g\n"
    "stone pict 300 ground\n"
    "hole mask\n";

// Writes lgr/NAME.lgr. With decorations, stone is 6 x 3 and hole 5 x 2 pixels; the fitting test
// expects sizes made from these numbers.
void install_set(const std::string& name, bool with_decorations) {
    std::vector<lgr_fixture::stored> pictures = lgr_fixture::base_pictures();
    std::string list = lgr_fixture::BASE_LIST;
    if (with_decorations) {
        pictures.push_back({"stone.pcx", lgr_fixture::pcx(6, 3, [](int x, int) { return x; })});
        pictures.push_back({"hole.pcx", lgr_fixture::pcx_filled(5, 2, 70)});
        list = SET_LIST;
    }
    lgr_fixture::install(name, lgr_fixture::assemble(list, pictures));
}

// A square level with the given graphics set, saved as lev\NAME.
std::unique_ptr<level> square_level(const char* lgr) {
    auto level = level_test::small_level();
    delete level->pictures[0];
    // Without pictures a level has nothing the set could lack, so only the tests that add some see
    // the warning about lost parts.
    level->pictures[0] = nullptr;
    set_name(level->graphics_set_name, sizeof level->graphics_set_name, lgr);
    set_name(level->ground_name, sizeof level->ground_name, "ground");
    set_name(level->sky_name, sizeof level->sky_name, "sky");
    return level;
}

void save(level& level, const char* name) {
    level_test::make_lev_dir();
    level.save(name);
}

class LoadingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shown.clear();
        // With the hook set, the loader's screens are recorded and not shown, so the tests need no
        // backend, no gui_context and no key presses.
        set_loader_screen_hook(record);
        install_set("DEFAULT", false);
        install_set("TEST", true);
    }
    void TearDown() override { set_loader_screen_hook(nullptr); }

    loaded_level loaded;
};

// A level is kept by its name, not by what is on disk. The file is rewritten with another
// level_name, so the name read back tells whether the file was read again.
TEST_F(LoadingTest, PlayLoadReusesTheLevelUntilForced) {
    auto level = square_level("TEST");
    set_name(level->level_name, sizeof level->level_name, "first");
    save(*level, "a.lev");
    bool replaced = false;
    ASSERT_EQ(load_level_for_play(loaded, "a.lev", nullptr, &replaced), 1);
    EXPECT_FALSE(replaced);
    ASSERT_TRUE(loaded.current() && loaded.grid && loaded.graphics());
    EXPECT_STREQ(loaded.current()->level_name, "first");
    EXPECT_STREQ(loaded.graphics_set_name, "TEST");
    EXPECT_GT(loaded.grid->count(), 0);

    // The file changes on disk; the same name (any case) keeps the level.
    set_name(level->level_name, sizeof level->level_name, "second");
    save(*level, "a.lev");
    ::level* before = loaded.current();
    EXPECT_EQ(load_level_for_play(loaded, "A.LEV"), 1);
    // The same pointer, so the level was neither read again nor replaced by an equal one.
    EXPECT_EQ(loaded.current(), before);
    EXPECT_STREQ(loaded.current()->level_name, "first");

    // The flag works once: the load that obeys it sets it back to 0.
    loaded.force_reload = 1;
    EXPECT_EQ(load_level_for_play(loaded, "a.lev"), 1);
    EXPECT_STREQ(loaded.current()->level_name, "second");
    EXPECT_EQ(loaded.force_reload, 0);
    EXPECT_TRUE(shown.empty());
}

// An editor load leaves no grid. The play load that follows has the same name and must not take
// that as a finished load, since play needs the grid.
TEST_F(LoadingTest, AfterAnEditorLoadPlayRebuildsTheGrid) {
    save(*square_level("TEST"), "a.lev");
    ASSERT_EQ(load_level_for_editing(loaded, "a.lev", 0), 1);
    EXPECT_EQ(loaded.grid, nullptr);
    ASSERT_EQ(load_level_for_play(loaded, "a.lev"), 1);
    EXPECT_NE(loaded.grid, nullptr);
}

// The fallback also writes DEFAULT into the level, so level and loaded set agree afterwards, and
// replaced tells the caller that this happened.
TEST_F(LoadingTest, MissingGraphicsSetFallsBackToDefaultOnce) {
    save(*square_level("nothere"), "a.lev");
    bool replaced = false;
    ASSERT_EQ(load_level_for_play(loaded, "a.lev", nullptr, &replaced), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, loader_screen::dialog);
    EXPECT_EQ(
        shown[0].lines,
        (std::vector<std::string>{
            "LGR file not found!",
            "The level file uses the pictures that are stored in this LGR file:", "nothere.LGR",
            "This file doesn't exist in the LGR directory, so the DEFAULT.LGR file will be "
            "loaded.",
            "This level file will look now different from that it was designed to look."}));
    EXPECT_STREQ(loaded.current()->graphics_set_name, "DEFAULT");
    EXPECT_STREQ(loaded.graphics_set_name, "DEFAULT");
    EXPECT_TRUE(replaced);

    // Another level naming a missing set: the dialog again, but the default
    // set already loaded is kept.
    save(*square_level("gone"), "b.lev");
    graphics_set* kept = loaded.graphics();
    // Reset so that the true below has to come from this load.
    replaced = false;
    ASSERT_EQ(load_level_for_play(loaded, "b.lev", nullptr, &replaced), 1);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(shown.size(), 2u);
    // The same pointer shows that the default set was not read a second time.
    EXPECT_EQ(loaded.graphics(), kept);
    EXPECT_STREQ(loaded.current()->graphics_set_name, "DEFAULT");
}

TEST_F(LoadingTest, GraphicsSetNamesThatAreNoPlainNamesCountAsMissing) {
    // A set that exists, but reached only through a path.
    std::filesystem::create_directories("lgr/sub");
    // The file is really there, so "sub/x" is turned down for the form of its name and not because
    // opening fails.
    std::filesystem::copy_file("lgr/TEST.lgr", "lgr/sub/x.lgr");
    for (const char* name : {"sub/x", "..", "sub\\x"}) {
        shown.clear();
        save(*square_level(name), "a.lev");
        // Each pass saves under the same file name. Without the flag, the second pass would keep
        // the level of the first and show no dialog.
        loaded.force_reload = 1;
        ASSERT_EQ(load_level_for_play(loaded, "a.lev"), 1) << name;
        EXPECT_EQ(shown.size(), 1u) << name;
        EXPECT_STREQ(loaded.graphics_set_name, "DEFAULT") << name;
    }
}

TEST_F(LoadingTest, GraphicsSetErrors) {
    // With the fallback gone too, there is nothing left to load, and the missing set becomes a
    // fatal error.
    std::filesystem::remove("lgr/DEFAULT.lgr");
    save(*square_level("nothere"), "a.lev");
    EXPECT_FATAL(load_level_for_play(loaded, "a.lev"), "Could not open file LGR\\DEFAULT.LGR!");

    // Nine characters, one more than the limit of 8.
    char long_name[16] = "ninechars";
    EXPECT_FATAL(load_graphics_set(loaded, long_name), "loadlgrfile-ban strlen( nev ) > 8!");
    // The next name is short enough, so this time the stop comes from there being no current
    // level.
    free_current_level(loaded);
    char missing[16] = "nothere";
    EXPECT_FATAL(load_graphics_set(loaded, missing), "loadlgrfile-ban !Ptop!");
}

// File names may have 1 to 12 characters, the length of an 8.3 name with its dot; "thirteen.lev1"
// has 8 + 1 + 4 = 13. Null has a message of its own, and each loader names itself in the text.
TEST_F(LoadingTest, NameChecks) {
    EXPECT_FATAL(load_level_for_play(loaded, nullptr), "floadlevel_p-ben !nev!");
    EXPECT_FATAL(load_level_for_play(loaded, ""),
                 "floadlevel_p-ben strlen( nev ) > 12 || !nev[0]!: ");
    EXPECT_FATAL(load_level_for_play(loaded, "thirteen.lev1"),
                 "floadlevel_p-ben strlen( nev ) > 12 || !nev[0]!: ");
    EXPECT_FATAL(load_level_for_editing(loaded, nullptr, 0), "floadlevel_e-ben !nev!");
    EXPECT_FATAL(load_level_for_editing(loaded, "", 0),
                 "floadlevel_e-ben strlen( nev ) > 12 || !nev[0]!: ");
}

TEST_F(LoadingTest, TopologyErrorsRefuseThePlayLoad) {
    auto level = square_level("TEST");
    level->topology_errors = 1;
    save(*level, "bad.lev");
    EXPECT_EQ(load_level_for_play(loaded, "bad.lev"), 0);
    // The refused level is not kept. That is why the second call reads the file again and shows
    // the screen again, where a kept level would have passed as already loaded.
    EXPECT_EQ(loaded.current(), nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, loader_screen::text_screen);
    EXPECT_EQ(shown[0].lines, (std::vector<std::string>{"Level file has some topology errors!",
                                                        "Use the editor to fix them!"}));
    // Asked again, it is read again and refused again.
    EXPECT_EQ(load_level_for_play(loaded, "bad.lev"), 0);
    EXPECT_EQ(shown.size(), 2u);
}

// A refusal leaves a fresh, unlocked level in place of the file's, and an empty name. The empty
// name matters: with "lock.lev" kept there, the second attempt would look like a level already
// loaded and be let through.
TEST_F(LoadingTest, LockedLevelsAreRefusedByTheEditorEveryTime) {
    auto level = square_level("TEST");
    level->locked = 1;
    save(*level, "lock.lev");
    for (int attempt = 0; attempt < 2; attempt++) {
        shown.clear();
        EXPECT_EQ(load_level_for_editing(loaded, "lock.lev", 0), 0);
        ASSERT_TRUE(loaded.current());
        EXPECT_EQ(loaded.current()->locked, 0);
        EXPECT_EQ(loaded.current()->polygons[0]->vertex_count, 4);
        EXPECT_EQ(loaded.current()->pictures[0], nullptr);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].lines,
                  (std::vector<std::string>{"The file 'lock.lev' is locked, you cannot edit it!"}));
    }
    EXPECT_STREQ(loaded.name, "");
}

TEST_F(LoadingTest, EditorNewLevelAndItsReuse) {
    // This name is not a file but asks for a new level. Its name stays empty, so no later load can
    // take it for a level that is already there.
    ASSERT_EQ(load_level_for_editing(loaded, "_UJ_TOPOL_", 0), 1);
    ASSERT_TRUE(loaded.current());
    EXPECT_STREQ(loaded.name, "");
    EXPECT_STREQ(loaded.current()->graphics_set_name, "DEFAULT");
    save(*square_level("TEST"), "a.lev");
    ASSERT_EQ(load_level_for_editing(loaded, "a.lev", 0), 1);
    // Changed on disk: kept until the load is forced.
    auto level = square_level("TEST");
    set_name(level->level_name, sizeof level->level_name, "changed");
    save(*level, "a.lev");
    // The last argument forces the reload. With 0 the loaded level stays, still called "Unnamed"
    // because square_level() sets no level_name; with 1 the changed file is read.
    EXPECT_EQ(load_level_for_editing(loaded, "a.lev", 0), 1);
    EXPECT_STREQ(loaded.current()->level_name, "Unnamed");
    EXPECT_EQ(load_level_for_editing(loaded, "a.lev", 1), 1);
    EXPECT_STREQ(loaded.current()->level_name, "changed");
    EXPECT_TRUE(shown.empty());
}

// Only one of the two tables is filled in each pass, so a loader that looks at just one of them
// fails in the other. The load is forced because both passes use the same file name.
TEST_F(LoadingTest, EditorWarnsAboutBestTimesOfEitherTable) {
    for (const bool multi : {false, true}) {
        shown.clear();
        auto level = square_level("TEST");
        save(*level, "t.lev");
        level_test::fill_toplist(
            multi ? level->best_times_tables.multi : level->best_times_tables.single, 1, 500, "p");
        level->save_best_times("t.lev");
        ASSERT_EQ(load_level_for_editing(loaded, "t.lev", 1), 1);
        ASSERT_EQ(shown.size(), 1u) << multi;
        EXPECT_EQ(shown[0].lines,
                  (std::vector<std::string>{
                      "Warning!", "The level file you are opening has some best times.",
                      "If you save this level file, these times will be erased!"}));
    }
}

TEST_F(LoadingTest, EditorWarnsAboutLostParts) {
    auto level = square_level("TEST");
    // The set has stone but not gone, and one lost picture is enough for the warning.
    level->pictures[0] = picture("stone", "", "", {0, 0}, 300, CLIPPING_GROUND);
    level->pictures[1] = picture("gone", "", "", {0, 0}, 300, CLIPPING_GROUND);
    save(*level, "p.lev");
    ASSERT_EQ(load_level_for_editing(loaded, "p.lev", 0), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].lines,
              (std::vector<std::string>{
                  "The LGR file has changed since the last edition of this level and",
                  "some parts (pictures, textures or border polygons) of the level",
                  "must have been deleted!", "", "!!!!IMPORTANT!!!!",
                  "If you do not want to loose these parts, do not save this level",
                  "on its original name!"}));
    // In play the same parts go silently.
    shown.clear();
    ASSERT_EQ(load_level_for_play(loaded, "p.lev"), 1);
    EXPECT_TRUE(shown.empty());
    // What was found keeps its place, and the slot of the lost picture is empty.
    EXPECT_STREQ(loaded.current()->pictures[0]->picture, "stone");
    EXPECT_EQ(loaded.current()->pictures[1], nullptr);
}

// --- fit_level_to_graphics_set ---

class FittingTest : public LoadingTest {
  protected:
    void SetUp() override {
        // Has to run first: it writes the file that graphics_set reads on the next line.
        LoadingTest::SetUp();
        set = std::make_unique<graphics_set>("TEST");
        level = square_level("TEST");
    }
    // The tests below call the fitting function directly on these two, without going through a
    // load.
    std::unique_ptr<graphics_set> set;
    std::unique_ptr<::level> level;
};

TEST_F(FittingTest, PicturesTheSetLacksGoAndTheRestCloseUpInOrder) {
    // The x of each position serves as a label. Slots 1, 3 and 4 name a picture, a mask and a
    // texture the set lacks and must go. Slot 5 has no names at all and stays, slots 6 and 8
    // onward are gaps, and the picture at 4999 checks that the far end of the array is reached.
    level->pictures[0] = picture("stone", "", "", {1, 1}, 300, CLIPPING_GROUND);
    level->pictures[1] = picture("nopic", "", "", {2, 2}, 300, CLIPPING_GROUND);
    level->pictures[2] = picture("", "ground", "hole", {3, 3}, 400, CLIPPING_SKY);
    level->pictures[3] = picture("", "ground", "nomask", {4, 4}, 400, CLIPPING_SKY);
    level->pictures[4] = picture("", "notex", "hole", {5, 5}, 400, CLIPPING_SKY);
    level->pictures[5] = picture("", "", "", {6, 6}, 400, CLIPPING_SKY);
    level->pictures[7] = picture("", "sky", "", {7, 7}, 400, CLIPPING_SKY);
    level->pictures[4999] = picture("stone", "", "", {8, 8}, 300, CLIPPING_GROUND);
    EXPECT_TRUE(fit_level_to_graphics_set(level.get(), set.get()));

    // Sizes are pixels times this factor, so stone with 6 x 3 pixels becomes 6 * u by 3 * u.
    const double u = units_per_pixel;
    struct kept {
        double x;
        double width;
        double height;
    };
    // stone 6x3, the hole mask 5x2, a texture alone and a nameless picture
    // keep the unknown size of 20x20.
    const std::vector<kept> expected = {{1, 6 * u, 3 * u},
                                        {3, 5 * u, 2 * u},
                                        {6, 20 * u, 20 * u},
                                        {7, 20 * u, 20 * u},
                                        {8, 6 * u, 3 * u}};
    for (std::size_t i = 0; i < expected.size(); i++) {
        ASSERT_TRUE(level->pictures[i]) << i;
        EXPECT_EQ(level->pictures[i]->pos.x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(level->pictures[i]->size.x, expected[i].width) << i;
        EXPECT_DOUBLE_EQ(level->pictures[i]->size.y, expected[i].height) << i;
    }
    // The slots behind the last kept picture must be null, or a moved picture would be held in two
    // places.
    for (int i = static_cast<int>(expected.size()); i < MAX_PICTURES; i++) {
        ASSERT_EQ(level->pictures[i], nullptr) << i;
    }
    // True meant that something was removed. A second run finds nothing to remove, so fitting an
    // already fitted level changes nothing.
    EXPECT_FALSE(fit_level_to_graphics_set(level.get(), set.get()));
}

// A picture name and a texture name exclude each other, even when the set has both.
TEST_F(FittingTest, PictureAndTextureInOneSpriteIsAnInternalError) {
    level->pictures[0] = picture("stone", "ground", "", {1, 1}, 300, CLIPPING_GROUND);
    EXPECT_FATAL(fit_level_to_graphics_set(level.get(), set.get()),
                 "pic_selejtez-ben sok nev egy spriteban!");
}

// The ground is settled first: a name the set knows stays as written, whatever its case, and an
// unknown one gets the first texture that is not the sky's. The sky follows, and is replaced when
// it is unknown or the same as the ground. So "none" with "sky" gives ground and sky, "" with
// "ground" gives sky and ground, and "sky" twice keeps the ground and turns the sky into ground.
TEST_F(FittingTest, GroundAndSkyGetTexturesOfTheSet) {
    // The set's textures in order (sorted by name): ground (0), sky (1).
    struct fit_case {
        const char* ground;
        const char* sky;
        const char* want_ground;
        const char* want_sky;
    };
    const fit_case cases[] = {
        {"ground", "sky", "ground", "sky"},  {"GROUND", "ground", "GROUND", "sky"},
        {"sky", "sky", "sky", "ground"},     {"none", "sky", "ground", "sky"},
        {"none", "none", "ground", "sky"},   {"", "ground", "sky", "ground"},
        {"ground", "none", "ground", "sky"},
    };
    for (const fit_case& c : cases) {
        // Both names are written afresh in each pass, because the call before may have replaced
        // them.
        set_name(level->ground_name, sizeof level->ground_name, c.ground);
        set_name(level->sky_name, sizeof level->sky_name, c.sky);
        fit_level_to_graphics_set(level.get(), set.get());
        EXPECT_STREQ(level->ground_name, c.want_ground) << c.ground << " " << c.sky;
        EXPECT_STREQ(level->sky_name, c.want_sky) << c.ground << " " << c.sky;
    }
}

TEST_F(FittingTest, ASetWithOneTextureIsAnInternalError) {
    // The set loader refuses such sets; a damaged one in memory still stops.
    set->texture_count = 1;
    EXPECT_FATAL(fit_level_to_graphics_set(level.get(), set.get()), "8u9yr");
    // Puts the true count back, so the set is destroyed in the state it was loaded in.
    set->texture_count = 2;
}

}  // namespace
