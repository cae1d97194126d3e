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
    topol level;
    delete level.kerektomb[0];
    delete level.kerektomb[1];
    level.kerektomb[0] = new kerek({0, 0}, KEREK_START);
    level.kerektomb[1] = new kerek({1, 0}, KEREK_EXIT);
    level.kerektomb[2] = new kerek({2, 0}, KEREK_FOOD);
    level.kerektomb[3] = new kerek({3, 0}, KEREK_KILLER);
    level.kerektomb[4] = new kerek({4, 0}, KEREK_FOOD);
    EXPECT_EQ(level.killerekelore(), 9);
    const double expected_x[] = {3, 2, 4, 1, 0};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(level.kerektomb[i]->pos.x, expected_x[i]) << i;
    }
}

TEST(LevelObjects, KillerekeloreChecks) {
    topol level;
    level.kerektomb[3] = level.kerektomb[1];
    level.kerektomb[1] = nullptr;
    EXPECT_FATAL(level.killerekelore(), "topol::killerekelore-ben hezagos kerek tomb!");
    level.kerektomb[1] = level.kerektomb[3];
    level.kerektomb[3] = nullptr;
    delete level.kerektomb[1];
    level.kerektomb[1] = nullptr;
    EXPECT_FATAL(level.killerekelore(), "topol::killerekelore-ben szam < 2!");
}

TEST(LevelObjects, GetPtrKerek) {
    topol level;
    EXPECT_EQ(level.getptrkerek(1), level.kerektomb[1]);
    EXPECT_FATAL(level.getptrkerek(-1), "topol::getptrkerek-ben index < 0 || index >= MAXKEREK!");
    EXPECT_FATAL(level.getptrkerek(52), "topol::getptrkerek-ben index < 0 || index >= MAXKEREK!");
    EXPECT_FATAL(level.getptrkerek(2), "topol::getptrkerek-ben !pker!");
}

TEST(LevelObjects, SetallaktivPlacesTheBike) {
    auto level = full_level();
    level->flip_objects();
    motor bike;
    bike.chassis.pos = vekt2(1, 2);
    bike.wheel_front.pos = vekt2(1.5, 1.5);
    bike.wheel_rear.pos = vekt2(0.5, 1.5);
    bike.hip = vekt2(1, 2.5);
    EXPECT_EQ(setallaktiv(*level, &bike), 2);
    const vekt2 start = level->kerektomb[1]->pos;  // (2, -0.5) in play coordinates
    EXPECT_EQ(bike.wheel_front.pos, start);
    EXPECT_EQ(start_offset, start - vekt2(1.5, 1.5));
    EXPECT_EQ(bike.chassis.pos, vekt2(1, 2) + start_offset);
    EXPECT_EQ(bike.wheel_rear.pos, vekt2(0.5, 1.5) + start_offset);
    EXPECT_EQ(bike.hip, vekt2(1, 2.5) + start_offset);
    for (const kerek* k : level->kerektomb) {
        if (k) {
            EXPECT_EQ(k->active, k->type == KEREK_START ? 0 : 1);
            EXPECT_GE(k->anim_phase, 0);
            EXPECT_LT(k->anim_phase, 2 * 3.141592);
        }
    }

    level->kerektomb[7] = new kerek({5, 5}, KEREK_START);
    EXPECT_FATAL(setallaktiv(*level, &bike), "topol::setallaktiv-ban palyan ket kezdo is van!");
    delete level->kerektomb[7];
    level->kerektomb[7] = nullptr;
    delete level->kerektomb[1];
    level->kerektomb[1] = nullptr;
    EXPECT_FATAL(setallaktiv(*level, &bike), "topol::setallaktiv-ban palyan nincs kezdo!");
}

TEST(LevelNames, InternalLevelNumber) {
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
    torv_test::write_file("lgr/lgrlist.txt",
                          "3 Forest.LGR\n"
                          "4 ice\n"              // no .lgr: ignored
                          "5 toolongname.lgr\n"  // 11 characters: ignored
                          "6 ../up.lgr\n"        // not a plain name: ignored
                          "56 far.lgr\n"         // beyond the levels
                          "junk line\n"
                          "\t 7   Snow.lgr trailing words\n");
    reset_lgrlist();
    read_lgrlist();
    EXPECT_STREQ(internal_lgr_name(3), "forest");
    EXPECT_STREQ(internal_lgr_name(4), "default");
    EXPECT_STREQ(internal_lgr_name(5), "default");
    EXPECT_STREQ(internal_lgr_name(6), "default");
    EXPECT_STREQ(internal_lgr_name(7), "snow");
    EXPECT_STREQ(internal_lgr_name(55), "default");
    // Read once: a changed file is not read again.
    torv_test::write_file("lgr/lgrlist.txt", "3 other.lgr\n");
    read_lgrlist();
    EXPECT_STREQ(internal_lgr_name(3), "forest");
    // No file: all default.
    std::filesystem::remove("lgr/lgrlist.txt");
    reset_lgrlist();
    EXPECT_STREQ(internal_lgr_name(3), "default");
}

TEST(LevelNames, InternalLevelFromTheArchive) {
    auto level = small_level();
    set_name(level->lgr_name, sizeof level->lgr_name, "own");
    make_lev_dir();
    level->save("src.lev");
    // Best times in the member are not read for internal levels.
    topol with_times("src.lev");
    fill_toplist(with_times.besttimes.single, 1, 50, "Z");
    with_times.savebesttimes("src.lev");
    std::filesystem::create_directories("pack");
    std::filesystem::copy_file("lev/src.lev", std::string("pack/") + internal_member_name(3));
    pack_archive("pack", "test.res");
    reset_qopen();
    initqopen_from("test.res");

    std::filesystem::create_directories("lgr");
    torv_test::write_file("lgr/lgrlist.txt", "3 forest.lgr\n");
    reset_lgrlist();
    {
        topol internal("qwquu003.lev");
        EXPECT_STREQ(internal.lgr_name, "own") << "forest.lgr does not exist";
        EXPECT_EQ(internal.besttimes.single.count, 0);
        EXPECT_EQ(internal.besttimes_offset, 0);
        EXPECT_EQ(internal.level_id, level->level_id);
    }
    torv_test::write_file("lgr/forest.lgr", "x");
    topol internal("QWQUU003.LEV");
    EXPECT_STREQ(internal.lgr_name, "forest");
    EXPECT_FATAL(topol("QWQUU004.LEV"), "qopen nem talalta meg nagyfileban file-t!: ");
    reset_qopen();
}

}  // namespace
