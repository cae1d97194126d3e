// The pieces of start-up that stand on their own: merging merge.dat into
// the best times, the memory check, and the two once-only initialisations.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "level/top_ten.h"
#include "state/state.h"
#include "support/fatal_test.h"

namespace {

// Checks merging one table of best times into another, and the memory check against a source that
// runs dry. table and entries convert between a list that is easy to write and the fixed arrays of
// top_ten, and text joins a list into one string, so a whole merged table is compared at once with
// its order. For the memory check, blocks_left sets how many blocks limited_source gives before it
// returns null, and handed_out holds those not yet given back; both tests set blocks_left first.
struct entry {
    int time;
    std::string name1;
    std::string name2;
};

top_ten table(const std::vector<entry>& entries) {
    top_ten t{};
    t.count = static_cast<int>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        t.time[i] = entries[i].time;
        std::snprintf(t.name1[i], TOP_TEN_NAME_SIZE, "%s", entries[i].name1.c_str());
        std::snprintf(t.name2[i], TOP_TEN_NAME_SIZE, "%s", entries[i].name2.c_str());
    }
    return t;
}

std::vector<entry> entries(const top_ten& t) {
    std::vector<entry> out;
    for (int i = 0; i < t.count; ++i) {
        out.push_back({t.time[i], t.name1[i], t.name2[i]});
    }
    return out;
}

std::string text(const std::vector<entry>& list) {
    std::string s;
    for (const entry& e : list) {
        s += std::to_string(e.time) + " " + e.name1 + (e.name2.empty() ? "" : "/" + e.name2) + "; ";
    }
    return s;
}

TEST(Merge, SameEntryIsKeptOnce) {
    top_ten a = table({{500, "anna", ""}, {800, "bela", ""}});
    merge_top_ten(a, table({{500, "anna", ""}, {600, "cili", ""}}), true);
    EXPECT_EQ(text(entries(a)), "500 anna; 600 cili; 800 bela; ");
}

TEST(Merge, TenSmallestAreKept) {
    std::vector<entry> mine;
    std::vector<entry> theirs;
    for (int i = 0; i < 10; ++i) {
        mine.push_back({1000 + 20 * i, "mine", ""});
        theirs.push_back({1010 + 20 * i, "theirs", ""});
    }
    top_ten a = table(mine);
    merge_top_ten(a, table(theirs), true);
    ASSERT_EQ(a.count, 10);
    for (int i = 0; i < 10; ++i) {
        // The two lists interleave as 1000, 1010, 1020 and so on, so the ten kept end at 1090,
        // with five from each side.
        EXPECT_EQ(a.time[i], 1000 + 10 * i);
        EXPECT_STREQ(a.name1[i], i % 2 ? "theirs" : "mine");
    }
}

TEST(Merge, EqualTimesAreOrderedByName) {
    top_ten a = table({{700, "zoli", ""}, {700, "Bob", ""}});
    merge_top_ten(a, table({{700, "anna", ""}, {650, "zoli", ""}}), true);
    // Byte order: upper case before lower case.
    EXPECT_EQ(text(entries(a)), "650 zoli; 700 Bob; 700 anna; 700 zoli; ");
}

TEST(Merge, TwoPlayerListsCompareTheSecondNames) {
    top_ten a = table({{900, "anna", "bela"}, {900, "anna", "aron"}});
    // false marks lists for two players: the second anna/bela is dropped as a duplicate while
    // anna/cecil stays, and equal first names are ordered by the second.
    merge_top_ten(a, table({{900, "anna", "bela"}, {900, "anna", "cecil"}}), false);
    EXPECT_EQ(text(entries(a)), "900 anna/aron; 900 anna/bela; 900 anna/cecil; ");
}

TEST(Merge, SingleListsDropSecondNamesAndEmptySlotsAreCleared) {
    top_ten a = table({{300, "anna", "stale"}});
    top_ten b = table({{200, "bela", "other"}});
    merge_top_ten(a, b, true);
    EXPECT_EQ(text(entries(a)), "200 bela; 300 anna; ");
    for (int i = a.count; i < TOP_TEN_SIZE; ++i) {
        // Slots past the count must not keep old entries, so they are set to -1 and an empty name.
        EXPECT_EQ(a.time[i], -1);
        EXPECT_STREQ(a.name1[i], "");
    }
}

TEST(Merge, DuplicatesWithinTheCurrentStateStay) {
    // Only an entry from the file is dropped as a duplicate.
    top_ten a = table({{400, "anna", ""}, {400, "anna", ""}});
    merge_top_ten(a, table({{400, "anna", ""}}), true);
    EXPECT_EQ(text(entries(a)), "400 anna; 400 anna; ");
}

TEST(Merge, MergeDatIsMergedIntoEveryLevel) {
    {
        state other;
        other.times[0].single = table({{1111, "anna", ""}});
        other.times[54].multi = table({{2222, "anna", "bela"}});
        other.save();
    }
    // The saved file has to be moved away before s is constructed, or s would read the same times
    // as its own state and the merge would prove nothing.
    std::rename("state.dat", "merge.dat");
    state s;
    s.times[0].single = table({{999, "cili", ""}});
    merge_merge_dat(s);
    EXPECT_EQ(text(entries(s.times[0].single)), "999 cili; 1111 anna; ");
    EXPECT_EQ(text(entries(s.times[54].multi)), "2222 anna/bela; ");
    EXPECT_EQ(s.times[1].single.count, 0);
}

// A source of memory that has only so many blocks.
int blocks_left = 0;
std::vector<void*> handed_out;

void* limited_source(std::size_t size) {
    if (blocks_left == 0) {
        return nullptr;
    }
    --blocks_left;
    void* p = std::malloc(size);
    handed_out.push_back(p);
    return p;
}

void give_back(void* p) {
    std::free(p);
    std::erase(handed_out, p);
}

TEST(MemoryCheck, TellsHowMuchIsMissing) {
    blocks_left = 2;  // 250,000 bytes: two blocks of 100,000
    // The check wants 100 blocks of 100,000 bytes, 10,000K in all; with two obtained, 98 are
    // missing, which is the 9800K in the text. The two must be given back before the fatal exit.
    EXPECT_FATAL(memory_check(limited_source, give_back),
                 "You need about 9800K more free memory!\n");
    EXPECT_TRUE(handed_out.empty());
}

TEST(MemoryCheck, PassesAndGivesEverythingBack) {
    blocks_left = 100;
    memory_check(limited_source, give_back);
    EXPECT_TRUE(handed_out.empty());
    // Giving back does not raise the counter, so 0 shows that the check took all 100 blocks.
    EXPECT_EQ(blocks_left, 0);
}

}  // namespace
