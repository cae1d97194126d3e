// Object operations for a run, names of internal levels, reading them from
// the archive, and the graphics-set list.

#include <gtest/gtest.h>

#include <filesystem>

#include "archive/archive.h"
#include "level/internal_levels.h"
#include "level/level.h"
#include "level_fixtures.h"
#include "sim/bike.h"
#include "sim/run_start.h"
#include "support/fatal_test.h"

namespace {

using namespace level_test;

TEST(LevelObjects, KillersFirstStable) {
    level level;
    // A new level already owns an exit in slot 0 and a start in slot 1; they are freed before
    // their slots are reused.
    delete level.objects[0];
    delete level.objects[1];
    level.objects[0] = new level_object({0, 0}, OBJECT_START);
    level.objects[1] = new level_object({1, 0}, OBJECT_EXIT);
    level.objects[2] = new level_object({2, 0}, OBJECT_FOOD);
    level.objects[3] = new level_object({3, 0}, OBJECT_KILLER);
    level.objects[4] = new level_object({4, 0}, OBJECT_FOOD);
    EXPECT_EQ(level.sort_objects_for_play(), 9);
    // Each x equals the object's old slot, so the list reads as old slot numbers: the killer from
    // 3, the food from 2 and 4 in their old order, then the exit and the start.
    const double expected_x[] = {3, 2, 4, 1, 0};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(level.objects[i]->pos.x, expected_x[i]) << i;
    }
}

TEST(LevelObjects, KillersFirstChecks) {
    level level;
    // Moves the start from slot 1 to slot 3, which leaves slots 1 and 2 empty between filled ones.
    // The old slot is cleared at once so that one pointer owns the object.
    level.objects[3] = level.objects[1];
    level.objects[1] = nullptr;
    EXPECT_FATAL(level.sort_objects_for_play(), "topol::killerekelore-ben hezagos kerek tomb!");
    level.objects[1] = level.objects[3];
    level.objects[3] = nullptr;
    delete level.objects[1];
    level.objects[1] = nullptr;
    EXPECT_FATAL(level.sort_objects_for_play(), "topol::killerekelore-ben szam < 2!");
}

TEST(LevelObjects, ObjectInSlot) {
    level level;
    EXPECT_EQ(level.object_at(1), level.objects[1]);
    EXPECT_FATAL(level.object_at(-1), "topol::getptrkerek-ben index < 0 || index >= MAXKEREK!");
    EXPECT_FATAL(level.object_at(52), "topol::getptrkerek-ben index < 0 || index >= MAXKEREK!");
    EXPECT_FATAL(level.object_at(2), "topol::getptrkerek-ben !pker!");
}

TEST(LevelObjects, StartPlacesTheBike) {
    auto level = full_level();
    // The level is put in play coordinates first, because prepare_run takes the start object's
    // position as it finds it.
    level->flip_objects();
    bike bike;
    bike.chassis.pos = vec2(1, 2);
    bike.wheel_front.pos = vec2(1.5, 1.5);
    bike.wheel_rear.pos = vec2(0.5, 1.5);
    bike.hip = vec2(1, 2.5);
    const run_start placed = prepare_run(*level, &bike);
    EXPECT_EQ(placed.food, 2);
    const vec2 start = level->objects[1]->pos;  // (2, -0.5) in play coordinates
    const vec2 offset = placed.start_offset;
    EXPECT_EQ(bike.wheel_front.pos, start);
    // The front wheel is the anchor: it lands on the start, and the same offset moves the other
    // parts, so the bike keeps its shape. Here (2, -0.5) - (1.5, 1.5) = (0.5, -2), which takes the
    // chassis from (1, 2) to (1.5, 0).
    EXPECT_EQ(offset, start - vec2(1.5, 1.5));
    EXPECT_EQ(bike.chassis.pos, vec2(1, 2) + offset);
    EXPECT_EQ(bike.wheel_rear.pos, vec2(0.5, 1.5) + offset);
    EXPECT_EQ(bike.hip, vec2(1, 2.5) + offset);
    for (const level_object* k : level->objects) {
        if (k) {
            EXPECT_EQ(k->active, k->type == OBJECT_START ? 0 : 1);
            EXPECT_GE(k->anim_phase, 0);
            EXPECT_LT(k->anim_phase, 2 * 3.141592);
        }
    }

    level->objects[7] = new level_object({5, 5}, OBJECT_START);
    EXPECT_FATAL(prepare_run(*level, &bike), "topol::setallaktiv-ban palyan ket kezdo is van!");
    delete level->objects[7];
    level->objects[7] = nullptr;
    // Slot 7 has been emptied, so removing the original start as well leaves none, not one.
    delete level->objects[1];
    level->objects[1] = nullptr;
    EXPECT_FATAL(prepare_run(*level, &bike), "topol::setallaktiv-ban palyan nincs kezdo!");
}

TEST(LevelNames, InternalLevelNumber) {
    // Numbers 1 to 55 written with exactly three digits are returned, whatever the letter case. 0
    // is the answer for names that are not an internal level, including well-formed ones out of
    // range such as 056.
    const struct {
        const char* name;
        int number;
    } cases[] = {
        {"QWQUU007.LEV", 7}, {"qwquu034.lev", 34}, {"QwQuU055.Lev", 55}, {"QWQUU001.LEV", 1},
        {"QWQUU000.LEV", 0}, {"QWQUU056.LEV", 0},  {"QWQUU07.LEV", 0},   {"QWQUU0071.LEV", 0},
        {"QWQUU0A7.LEV", 0}, {"QWQUU007.LEX", 0},  {"XWQUU007.LEV", 0},  {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(internal_level_number(c.name), c.number) << c.name;
    }
    make_lev_dir();
    torv_test::write_file("lev/Mine.lev", "x");
    EXPECT_TRUE(level_exists("QWQUU012.LEV"));
    EXPECT_TRUE(level_exists("mine.lev"));
    EXPECT_FALSE(level_exists("other.lev"));
}

TEST(LevelNames, LgrList) {
    std::filesystem::create_directories("lgr");
    // A usable line is a number, white space and a file name; leading blanks and trailing words
    // are tolerated. The name is kept in lower case without its extension, and a level whose line
    // is ignored keeps "default".
    torv_test::write_file("lgr/lgrlist.txt",
                          "3 Forest.LGR\n"
                          "4 ice\n"              // no .lgr: ignored
                          "5 toolongname.lgr\n"  // 11 characters: ignored
                          "6 ../up.lgr\n"        // not a plain name: ignored
                          "56 far.lgr\n"         // beyond the levels
                          "junk line\n"
                          "\t 7   Snow.lgr trailing words\n");
    reset_graphics_set_list();
    read_graphics_set_list();
    EXPECT_STREQ(internal_graphics_set_name(3), "forest");
    EXPECT_STREQ(internal_graphics_set_name(4), "default");
    EXPECT_STREQ(internal_graphics_set_name(5), "default");
    EXPECT_STREQ(internal_graphics_set_name(6), "default");
    EXPECT_STREQ(internal_graphics_set_name(7), "snow");
    EXPECT_STREQ(internal_graphics_set_name(55), "default");
    // Read once: a changed file is not read again.
    torv_test::write_file("lgr/lgrlist.txt", "3 other.lgr\n");
    read_graphics_set_list();
    EXPECT_STREQ(internal_graphics_set_name(3), "forest");
    // No file: all default.
    std::filesystem::remove("lgr/lgrlist.txt");
    reset_graphics_set_list();
    EXPECT_STREQ(internal_graphics_set_name(3), "default");
}

TEST(LevelNames, InternalLevelFromTheArchive) {
    auto level = small_level();
    set_name(level->graphics_set_name, sizeof level->graphics_set_name, "own");
    make_lev_dir();
    level->save("src.lev");
    // Best times in the member are not read for internal levels.
    ::level with_times("src.lev");
    fill_toplist(with_times.best_times_tables.single, 1, 50, "Z");
    with_times.save_best_times("src.lev");
    std::filesystem::create_directories("pack");
    // Copied after the times are stored, so the packed member does carry a trailer that the
    // internal load has to leave unread.
    std::filesystem::copy_file("lev/src.lev", std::string("pack/") + internal_member_name(3));
    pack_archive("pack", "test.res");
    archive_reset();
    archive_init_from("test.res");

    std::filesystem::create_directories("lgr");
    torv_test::write_file("lgr/lgrlist.txt", "3 forest.lgr\n");
    reset_graphics_set_list();
    {
        ::level internal("qwquu003.lev");
        // The list entry takes effect once lgr/ holds that file. Until it is written below, the
        // name stored in the level wins; a content of "x" is enough, since the file only has to
        // exist.
        EXPECT_STREQ(internal.graphics_set_name, "own") << "forest.lgr does not exist";
        EXPECT_EQ(internal.best_times_tables.single.count, 0);
        EXPECT_EQ(internal.best_times_offset, 0);
        EXPECT_EQ(internal.level_id, level->level_id);
    }
    torv_test::write_file("lgr/forest.lgr", "x");
    ::level internal("QWQUU003.LEV");
    EXPECT_STREQ(internal.graphics_set_name, "forest");
    // Only level 3 was packed, so level 4 passes as an internal name and fails when the archive is
    // searched.
    EXPECT_FATAL(::level("QWQUU004.LEV"), "qopen nem talalta meg nagyfileban file-t!: ");
    archive_reset();
}

}  // namespace
