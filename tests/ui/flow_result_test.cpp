// The rules around a finished run: the top-ten entry and its texts, the
// result heading, the rows the after-run menu offers and the skip count.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "level/top_ten.h"
#include "state/state.h"
#include "support/fatal_test.h"
#include "ui/run_result.h"

namespace {

// Runs the rules that follow a finished run on tables and numbers made by hand, with no files or
// screen involved. table_of turns a list of times into a table with entries named old0, old1 and
// so on, and times_of reads the times back, so a case can state the table before and after as
// plain lists. The new entry goes in as alice, a name no made entry has, so it can be told from
// the old ones.
top_ten table_of(const std::vector<int>& times) {
    top_ten t{};
    t.count = static_cast<int>(times.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        t.time[i] = times[i];
        const std::string name = "old" + std::to_string(i);
        std::memcpy(t.name1[i], name.c_str(), name.size() + 1);  // at most "old9"
    }
    return t;
}

std::vector<int> times_of(const top_ten& t) {
    return std::vector<int>(t.time, t.time + t.count);
}

struct entry_case {
    const char* what;
    std::vector<int> before;
    int time;
    top_ten_outcome outcome;
    std::vector<int> after;
    int new_slot;  // where the new entry ends up, -1 for nowhere
};

TEST(TopTen, EntriesAndTheirTexts) {
    const std::vector<int> full = {100, 200, 300, 400, 500, 600, 700, 800, 900, 2500};
    // The place decides the outcome: first is best_time, even in an empty table, the last place is
    // entered, and one in between is top_ten. An equal time goes behind the older one, so 500 into
    // 500, 900 lands in slot 1. Behind the last of a full table no slot is left, so there an equal
    // time replaces the last entry.
    const entry_case cases[] = {
        {"empty table", {}, 1234, top_ten_outcome::best_time, {1234}, 0},
        {"new best", {500, 900}, 300, top_ten_outcome::best_time, {300, 500, 900}, 0},
        {"between", {500, 900}, 700, top_ten_outcome::top_ten, {500, 700, 900}, 1},
        {"behind the last of a short table",
         {500, 900},
         950,
         top_ten_outcome::entered,
         {500, 900, 950},
         2},
        {"equal to the best goes behind it",
         {500, 900},
         500,
         top_ten_outcome::top_ten,
         {500, 500, 900},
         1},
        {"full, worse than the last", full, 2501, top_ten_outcome::not_entered, full, -1},
        {"full, equal to the last replaces it", full, 2500, top_ten_outcome::entered, full, 9},
        {"full, better pushes the last out",
         full,
         150,
         top_ten_outcome::top_ten,
         {100, 150, 200, 300, 400, 500, 600, 700, 800, 900},
         1},
    };
    for (const entry_case& c : cases) {
        top_ten t = table_of(c.before);
        EXPECT_EQ(enter_top_ten(t, c.time, "alice", "bob"), c.outcome) << c.what;
        EXPECT_EQ(times_of(t), c.after) << c.what;
        // With 2500 into the full table the times are the same before and after, so only the names
        // show that the entry was made.
        if (c.new_slot >= 0) {
            EXPECT_STREQ(t.name1[c.new_slot], "alice") << c.what;
            EXPECT_STREQ(t.name2[c.new_slot], "bob") << c.what;
        } else {
            for (int i = 0; i < t.count; ++i) {
                EXPECT_STRNE(t.name1[i], "alice") << c.what;
            }
        }
    }
}

TEST(TopTen, Texts) {
    EXPECT_STREQ(top_ten_text(top_ten_outcome::best_time), "     Best Time!");
    EXPECT_STREQ(top_ten_text(top_ten_outcome::top_ten), "     You Made the Top Ten");
    EXPECT_STREQ(top_ten_text(top_ten_outcome::entered), "");
    EXPECT_STREQ(top_ten_text(top_ten_outcome::not_entered), "");
}

TEST(TopTen, DamagedCountIsTreatedAsEmpty) {
    top_ten t{};
    t.count = 77;
    // 77 is more than a table holds, so the count is taken as 0 and 42 becomes the first entry.
    EXPECT_EQ(enter_top_ten(t, 42, "a", "b"), top_ten_outcome::best_time);
    EXPECT_EQ(t.count, 1);
    EXPECT_EQ(t.time[0], 42);
}

TEST(ResultHeading, FailuresAndTimes) {
    EXPECT_EQ(result_heading(-1, 1, 0, 0), "*$$^&|@You Failed to Finish!");
    EXPECT_EQ(result_heading(0, 1, 0, 0), "*$$^&|@You Failed to Finish!");
    EXPECT_EQ(result_heading(-1, 0, 0, 1), "*$$^&|@You Failed to Finish!    (A died first)");
    EXPECT_EQ(result_heading(-1, 0, 0, 2), "*$$^&|@You Failed to Finish!    (B died first)");
    // Times are in hundredths of a second: 12345 is 123.45 seconds, shown as 02:03:45. With the
    // second argument 0, the third chooses between A and B.
    EXPECT_EQ(result_heading(12345, 1, 1, 0), "*$$^&|@02:03:45");
    EXPECT_EQ(result_heading(12345, 0, 1, 0), "*$$^&|@A:   02:03:45");
    EXPECT_EQ(result_heading(12345, 0, 0, 0), "*$$^&|@B:   02:03:45");
}

struct offer_case {
    int single;
    bool internal;
    int level;
    int passed;
    bool next;
    bool skip;
};

TEST(AfterRunOffer, NextOrSkip) {
    const offer_case cases[] = {
        {1, true, 0, 0, false, true},    // a new player's first level
        {1, true, 0, 1, true, false},    // level 1 just passed
        {1, true, 2, 10, true, false},   // an old level again
        {1, true, 53, 54, true, false},  // the 54th, passed
        {1, true, 53, 53, false, true},
        {1, true, 54, 55, false, false},  // the 55th offers neither
        {1, true, 54, 54, false, false},
        {0, true, 0, 5, false, false},   // two players
        {1, false, 0, 5, false, false},  // external
    };
    // Levels count from 0 and passed is how many are done: passed above the level offers next,
    // passed equal to it offers skip, and level 53 is the last to offer either.
    for (const offer_case& c : cases) {
        const after_run_offer o = offered_rows(c.single, c.internal, c.level, c.passed);
        EXPECT_EQ(o.next, c.next) << "level " << c.level << " passed " << c.passed;
        EXPECT_EQ(o.skip, c.skip) << "level " << c.level << " passed " << c.passed;
    }
}

TEST(Skips, CountsOnlyLevelsBefore) {
    player_record p{};
    p.skipped[0] = 1;
    p.skipped[3] = 1;
    p.skipped[7] = 1;
    EXPECT_EQ(skipped_before(p, 0), 0);
    EXPECT_EQ(skipped_before(p, 1), 1);
    // Slots 0 and 3 lie before level 7; the skip in slot 7 itself counts from level 8 on.
    EXPECT_EQ(skipped_before(p, 7), 2);
    EXPECT_EQ(skipped_before(p, 8), 3);
}

TEST(FlagTime, SimulationUnitsToHundredths) {
    // The next case puts one unit at about 228.93 hundredths, so rounding would give 229 here.
    EXPECT_EQ(flag_time_hundredths(1.0), 228);  // truncated
    EXPECT_EQ(flag_time_hundredths(100.0), 22893);
    EXPECT_EQ(flag_time_hundredths(0.0), 0);
}

}  // namespace
