/*
 * Checks how best times become text, a statistics file and menu screens. Times are whole
 * hundredths of a second; the helpers enter them into top-ten tables by hand, so the expected
 * strings can be worked out from the numbers. The screen tests share one path: start() takes a
 * script of timed keys and screenshots, with_times() fills saved_state, the screen runs against
 * the script, and the picture or the clock is then examined. Expected positions rest on the
 * fixture's glyph size.
 */
#include "state/best_times.h"
#include "ui/best_times_screens.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "image/picture.h"
#include "level/level.h"
#include "state/state.h"
#include "state/stats.h"
#include "support/fatal_test.h"
#include "ui/menu_fixture.h"

namespace {

namespace fs = std::filesystem;

struct time_case {
    int time;
    int hours;
    const char* expected;
};

TEST(TimeToString, Formats) {
    // The hours field appears only from one hour, 360000, upwards, so 12345 reads 02:03:45 with
    // either flag: 2 * 6000 + 3 * 100 + 45. Without hours a longer time stops at 59:59:99. The
    // largest int gives 5965 hours (2147400000) and leaves 83647, which is 13:56:47.
    const time_case cases[] = {
        {12345, 0, "02:03:45"},
        {12345, 1, "02:03:45"},
        {0, 0, "00:00:00"},
        {359999, 0, "59:59:99"},
        {360000, 0, "59:59:99"},
        {360000, 1, "01:00:00:00"},
        {372345, 1, "01:02:03:45"},
        {3240000, 1, "09:00:00:00"},
        {36000000, 1, "100:00:00:00"},
        {2147483647, 1, "5965:13:56:47"},
        {6001, 0, "01:00:01"},
    };
    for (const time_case& c : cases) {
        char text[TIME_TEXT_SIZE];
        format_time(c.time, text, c.hours);
        EXPECT_STREQ(text, c.expected) << c.time;
    }
    char text[TIME_TEXT_SIZE];
    EXPECT_FATAL(format_time(-1, text, 1), "ido2string-ben ido < 0!");
}

// Appends at slot `count`, then raises the count. Nothing is sorted, and neither room in the table
// nor the length of the names is checked, so callers add the fastest time first and pass names
// that fit.
void add_time(top_ten& t, int time, const char* a, const char* b) {
    t.time[t.count] = time;
    std::strcpy(t.name1[t.count], a);
    std::strcpy(t.name2[t.count], b);
    ++t.count;
}

void add_player(state& s, const char* name) {
    std::strcpy(s.players[s.player_count++].name, name);
}

// The number in the file name is one-based and the tables are zero-based, so QWQUU003.LEV reads
// times[2]. Upper and lower case match alike, and the flag before the buffer picks the single (1)
// or multiplayer (0) table.
TEST(BestTimeText, InternalAndExternalLevels) {
    const auto saved_state = std::make_unique<state>();
    add_time(saved_state->times[2].single, 12345, "alice", "");
    add_time(saved_state->times[2].multi, 500, "alice", "bob");
    char text[TIME_TEXT_SIZE] = "x";
    level_best_time_text(*saved_state, nullptr, "QWQUU003.LEV", 1, text);
    EXPECT_STREQ(text, "02:03:45");
    level_best_time_text(*saved_state, nullptr, "qwquu003.lev", 0, text);
    EXPECT_STREQ(text, "00:05:00");
    level_best_time_text(*saved_state, nullptr, "QWQUU004.LEV", 1, text);
    EXPECT_STREQ(text, "");
    // Three refusals, each with its own code: a level number outside the list, a file name that is
    // too long, and an external level while the level pointer is null, so that there is no table
    // to read.
    EXPECT_FATAL(level_best_time_text(*saved_state, nullptr, "QWQUU099.LEV", 1, text), "67467524");
    EXPECT_FATAL(level_best_time_text(*saved_state, nullptr, "a_very_long_name_12345.lev", 1, text),
                 "4534516");
    EXPECT_FATAL(level_best_time_text(*saved_state, nullptr, "mine.lev", 1, text), "78236");
    // Without the state only a level's own table can be read.
    EXPECT_FATAL(own_level_best_time_text(nullptr, "QWQUU003.LEV", 1, text), "67467524");
    EXPECT_FATAL(own_level_best_time_text(nullptr, "mine.lev", 1, text), "78236");
}

// Each line of a text.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

class Stats : public menu_fixture::menu_test {};

// Four totals are checked: per player and anonymous, each from single times alone and from the
// better of single and multiplayer times. They run over levels 1 to 54; a level without a time, or
// with one above ten minutes, counts as 60000.
TEST_F(Stats, TextWithTotals) {
    start();
    saved_state = std::make_unique<state>();
    state& s = *saved_state;
    add_player(s, "alice");
    add_player(s, "bob");
    add_player(s, "nobody");
    // Level 1: alice's single time is second; bob's first.
    add_time(s.times[0].single, 1000, "bob", "x");
    add_time(s.times[0].single, 2000, "alice", "y");
    // Level 2: 11 minutes (counts 10) for alice; a better multiplayer time.
    add_time(s.times[1].single, 66000, "alice", "");
    // Both players get these 3000 in their combined totals: for alice they replace the capped
    // 60000, for bob the ten minutes of a missing time.
    add_time(s.times[1].multi, 3000, "bob", "alice");
    // Level 55 is not listed and not counted.
    add_time(s.times[54].single, 10, "alice", "");
    const std::string text = stats_text(s);
    const std::vector<std::string> lines = lines_of(text);

    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], "This text file is generated automatically each time you quit the");
    EXPECT_EQ(lines[1], "TORV.EXE program. If you modify this file, you will loose the");
    EXPECT_EQ(lines[2], "changes next time you run the game. This is only an output file, the");
    EXPECT_EQ(lines[3], "best times are stored in the STATE.DAT binary file.");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "Single player times:");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "Level 1, Title 1:");
    EXPECT_EQ(lines[8], "    00:10:00    bob");
    EXPECT_EQ(lines[9], "    00:20:00    alice");
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[11], "Level 2, Title 2:");
    EXPECT_EQ(lines[12], "    11:00:00    alice");
    EXPECT_NE(text.find("\n\nMultiplayer times:\n\nLevel 1, Title 1:\n\nLevel 2, Title 2:\n"
                        "    00:30:00    bob, alice\n\nLevel 3, Title 3:\n"),
              std::string::npos);
    EXPECT_EQ(text.find("Level 55"), std::string::npos);
    EXPECT_NE(text.find("Level 54, Title 54:\n\n"), std::string::npos);

    // alice: 2000 + 60000 (capped) + 52 * 60000 = 3182000
    // bob: 1000 + 53 * 60000 = 3181000; nobody: 54 * 60000 = 09:00:00:00
    EXPECT_NE(text.find("will add ten minutes to the total time.\n"
                        "08:50:20:00 alice\n"
                        "08:50:10:00 bob\n"
                        "09:00:00:00 nobody\n\n"),
              std::string::npos)
        << text;
    // Combined: alice 2000 + 3000 + 52 * 60000 = 3125000; bob 1000 + 3000 + ...
    EXPECT_NE(text.find("minutes to the total time.\n"
                        "08:40:50:00 alice\n"
                        "08:40:40:00 bob\n"
                        "09:00:00:00 nobody\n\n"),
              std::string::npos)
        << text;
    // Anonymous: 1000 + 60000 + 52 * 60000; combined 1000 + 3000 + 52 * 60000.
    EXPECT_NE(text.find("The following is the anonymous total time of the best single player\n"
                        "times. If there is no single player time for a level, this will\n"
                        "add ten minutes to the total time.\n"
                        "08:50:10:00\n\n"
                        "The following is the anonymous combined total time of the best\n"
                        "single or multiplayer times. If there is no single or multiplayer\n"
                        "time for a level, this will add ten minutes to the total time.\n"
                        "08:40:40:00\n\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.substr(text.size() - 13), "08:40:40:00\n\n");
    EXPECT_NE(text.find("The following are the combined total times for individual players. For "
                        "each\nlevel the best time is choosen of either the player's single "
                        "player best\ntime, or the best multiplayer time where the player was one "
                        "of the two\nplayers.\nIf a player doesn't have such a time for a level, "
                        "this will add ten\n"),
              std::string::npos);

    write_stats(s);
    EXPECT_EQ(torv_test::read_file("stats.txt"), text);
}

TEST_F(Stats, NoPlayersAndNoTimes) {
    start();
    saved_state = std::make_unique<state>();
    const std::string text = stats_text(*saved_state);
    // Without players the list of totals is empty and the next section follows at once. The
    // anonymous total still appears: 54 * 60000 = 3240000, or 09:00:00:00.
    EXPECT_NE(text.find("will add ten minutes to the total time.\n\nThe following are the "
                        "combined"),
              std::string::npos);
    EXPECT_NE(text.find("add ten minutes to the total time.\n09:00:00:00\n\n"), std::string::npos);
}

TEST_F(Stats, WriteFailureIsReported) {
    start();
    saved_state = std::make_unique<state>();
    // A directory under the output name makes opening it for writing fail. The file inside keeps
    // it from being removed like an empty directory, and the last check confirms that it is still
    // there.
    fs::create_directory("stats.txt");
    torv_test::write_file("stats.txt/keep", "x");
    EXPECT_FATAL(write_stats(*saved_state), "Could not open STATS.TXT for writing!");
    EXPECT_TRUE(fs::exists("stats.txt/keep"));
}

class BestTimesScreens : public menu_fixture::menu_test {
  protected:
    // Level 1 gets two single times and level 2 only a multiplayer one; the other tables stay
    // empty. This replaces saved_state, so a test has to make its own changes afterwards.
    void with_times() {
        saved_state = std::make_unique<state>();
        state& s = *saved_state;
        add_player(s, "alice");
        add_player(s, "bob");
        s.players[1].levels_completed = 2;
        add_time(s.times[0].single, 1234, "alice", "bob");
        add_time(s.times[0].single, 99000, "bob", "alice");
        add_time(s.times[1].multi, 4321, "alice", "bob");
    }
};

TEST_F(BestTimesScreens, TableScreen) {
    start("at 0.5 shot table.png\nat 0.6 press x\nat 0.7 press enter");
    with_times();
    show_top_ten(gui, saved_state->times[0].single, "1: Title 1", 1);
    save_screen("best_times_table.png");
    // Title at 37, entries at 110 and 144: three bands of ink.
    const std::vector<int> ink = rows_with(menu_fixture::INK);
    ASSERT_FALSE(ink.empty());
    // Text placed at line y covers rows y - GLYPH_H to y - 1. With glyphs 12 high the title at 37
    // begins on row 25, and the entry at 144 ends on row 143.
    EXPECT_EQ(ink.front(), 37 - menu_fixture::GLYPH_H);
    EXPECT_EQ(ink.back(), 143);
    // Names start at x 120, times at x 360.
    EXPECT_EQ(screen(121, 105), menu_fixture::INK);
    EXPECT_NE(screen(119, 105), menu_fixture::INK);
    EXPECT_EQ(screen(361, 105), menu_fixture::INK);
}

TEST_F(BestTimesScreens, EmptyTableShowsNothing) {
    start("at 0.5 press enter");
    with_times();
    ASSERT_EQ(saved_state->times[5].single.count, 0);
    const double clock = timer_get();
    const int frames = backend_->frames_presented();
    show_top_ten(gui, saved_state->times[5].single, "6: Title 6", 1);
    // Back at once: no frame drawn, no time waited, the Enter still to come.
    EXPECT_EQ(backend_->frames_presented(), frames);
    EXPECT_LT(timer_get() - clock, 5.0);
    EXPECT_TRUE(rows_with(menu_fixture::INK).empty());
}

TEST_F(BestTimesScreens, MenuToLevelListToTable) {
    // Best Times -> Multi Player Times (preselected in multiplayer mode) ->
    // level 2 -> its table; then Esc back through each.
    start(
        "at 0.5 shot bt_menu.png\nat 0.6 press enter\n"
        "at 1.0 shot bt_levels.png\nat 1.1 press down\nat 1.2 press enter\n"
        "at 1.6 shot bt_table.png\nat 1.7 press esc\nat 1.9 press esc\nat 2.1 press esc");
    with_times();
    // Zero means multiplayer mode, which puts the highlight on Multi Player Times, so the first
    // Enter needs no arrow key before it.
    saved_state->single_play = 0;
    best_times_menu(gui, *saved_state);
    EXPECT_LT(timer_get(), 400.0);
}

TEST_F(BestTimesScreens, LevelListRows) {
    start();
    with_times();
    const std::string row1 = best_times_row(gui.menu_font(), *saved_state, 1, 1);
    EXPECT_EQ(row1.rfind("1 Title 1 ", 0), 0u);
    EXPECT_EQ(row1.substr(row1.size() - 5), "alice");
    const std::string left = row1.substr(0, row1.size() - 5);
    // Number and title are padded to at least 184 pixels with no space more than needed: without
    // its last character the left part is narrower than 184.
    EXPECT_GE(gui.menu_font()->text_width(left.c_str()), 184);
    EXPECT_LT(gui.menu_font()->text_width(left.substr(0, left.size() - 1).c_str()), 184);
    EXPECT_EQ(best_times_row(gui.menu_font(), *saved_state, 2, 0)
                  .substr(best_times_row(gui.menu_font(), *saved_state, 2, 0).size() - 10),
              "alice  bob");
    EXPECT_EQ(best_times_row(gui.menu_font(), *saved_state, 3, 1).back(), '-');
    EXPECT_EQ(best_times_row(gui.menu_font(), *saved_state, 2, 1).back(), '-');
}

TEST_F(BestTimesScreens, OverlongRowsLoseTheEndOfTheTitle) {
    start();
    with_times();
    torv_test::write_file("../files/desclist.txt", [] {
        std::string text = "A title of thirty characters!!\n";
        for (int i = 2; i <= 55; ++i) {
            text += "T\n";
        }
        return text;
    }());
    // Titles read earlier could otherwise stay in use. It has to come after the file is written,
    // so that the next row takes the new titles.
    forget_level_titles();
    add_time(saved_state->times[0].multi, 5, "ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN");
    const std::string row = best_times_row(gui.menu_font(), *saved_state, 1, 0);
    EXPECT_LE(row.size(), 40u);
    // The row is held to 40 characters. Two 14-letter names and the two spaces between them take
    // 30, which leaves 10: the number and its space, 6 characters of title, and two spaces.
    EXPECT_EQ(row.rfind("1 A titl  ", 0), 0u) << "two spaces still part title and names";
    EXPECT_EQ(row.substr(row.size() - 30), "ABCDEFGHIJKLMN  ABCDEFGHIJKLMN");
}

}  // namespace

// The level list as drawn: one row's words, left to right, as runs of ink
// on the line through the middle of its letters (x from the menu's 90 on);
// letters closer than a space belong to one word.
struct ink_run {
    int first;
    int last;
};

// Rows count from 0, so with glyphs 12 high row 0 is scanned at y 84 and row 2 at y 150. With a
// `space` of 8 and the last ink at 100, ink at 108 extends the run and ink at 109 starts a new
// one. A row without ink gives an empty vector.
std::vector<ink_run> words_of_row(const picture& shot, int row, int space) {
    const int y = 90 + 33 * row - menu_fixture::GLYPH_H / 2;
    std::vector<ink_run> runs;
    for (int x = 90; x < 640; ++x) {
        if (shot.get_pixel(x, y) != menu_fixture::INK) {
            continue;
        }
        if (!runs.empty() && x - runs.back().last <= space) {
            runs.back().last = x;
        } else {
            runs.push_back({x, x});
        }
    }
    return runs;
}

TEST_F(BestTimesScreens, WideTitlesKeepTwoSpacesBeforeTheNamesAndNarrowOnesTheColumn) {
    start(
        "at 0.5 press enter\nat 1.0 shot list.pcx\nat 1.05 shot list.png\n"
        "at 1.1 press esc\nat 1.3 press esc");
    with_times();
    // Level 1's title is wider than the column, level 3's just reaches it
    // (no padding would be due), level 2's is narrow.
    font& f = *gui.menu_font();
    // Grows the title until number and title together reach 184 pixels. The "3 " is measured too
    // but cut off before writing, because the row puts the number in front itself.
    std::string exact = "3 ";
    while (f.text_width(exact.c_str()) < 184) {
        exact += 'x';
    }
    torv_test::write_file("../files/desclist.txt", [&] {
        std::string text = "Keep Off the Spikes, Twice!\nTitle 2\n" + exact.substr(2) + "\n";
        for (int i = 4; i <= 55; ++i) {
            text += "T\n";
        }
        return text;
    }());
    forget_level_titles();
    add_time(saved_state->times[2].single, 777, "carol", "");
    ASSERT_GT(f.text_width("1 Keep Off the Spikes, Twice!"), 184);
    best_times_menu(gui, *saved_state);
    // With TORV_LOOK_DIR set, a copy of the screen is kept for viewing. This comes before the skip
    // below, so that a run with real content yields its picture too.
    if (const char* look = std::getenv("TORV_LOOK_DIR")) {
        fs::copy_file("list.png", fs::path(look) / "best_times_wide_titles.png",
                      fs::copy_options::overwrite_existing);
    }
    if (menu_fixture::real_content()) {
        GTEST_SKIP() << "the ink is measured in the made font only";
    }

    std::FILE* file = std::fopen("list.pcx", "rb");
    ASSERT_TRUE(file);
    const picture shot("list.pcx", file);
    std::fclose(file);
    const int two_spaces = f.text_width("  ");
    ASSERT_GT(two_spaces, 0);
    // Rows 0 and 2 hold the wide title and the one that just reaches the column. The last run
    // stands for the names and the run before it for the title's last word, which holds only while
    // the names part is a single word.
    for (int row : {0, 2}) {
        const std::vector<ink_run> runs = words_of_row(shot, row, f.text_width(" "));
        ASSERT_GE(runs.size(), 2u) << "row " << row;
        const ink_run& names = runs.back();
        const ink_run& title_end = runs[runs.size() - 2];
        // Subtracting 1 gives the clear columns between two runs: ink ending at 290 and starting
        // again at 307 leaves 16.
        EXPECT_GE(names.first - title_end.last - 1, two_spaces)
            << "row " << row << ": the title runs into the names";
        EXPECT_GE(names.first, 90 + 184) << "row " << row;
    }
    // A narrow title: the names start in the column, not a space later.
    const std::vector<ink_run> narrow = words_of_row(shot, 1, f.text_width(" "));
    ASSERT_FALSE(narrow.empty());
    // The column begins at 90 + 184 = 274. Names that start less than one space beyond it show
    // that a padded title gets no extra gap.
    EXPECT_GE(narrow.back().first, 90 + 184);
    EXPECT_LT(narrow.back().first, 90 + 184 + f.text_width(" "));
}
