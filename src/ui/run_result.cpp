/*
 * Decides what a finished run means without drawing anything or keeping state. Times are whole
 * hundredths of a second and a smaller one is better. enter_top_ten changes the table it is given
 * and returns an outcome, which top_ten_text turns into the words that follow result_heading's
 * text; offered_rows and skipped_before work from the player's progress.
 */
#include "ui/run_result.h"

#include <cstring>
#include <utility>

#include "level/top_ten.h"
#include "state/best_times.h"
#include "state/state.h"

namespace {

// Simulation time units to hundredths of a second: 100 / 0.4368.
constexpr double HUNDREDTHS_PER_UNIT = 228.937728937729;

// Passes of the bubble sort after an entry: enough for a table of ten.
constexpr int SORT_PASSES = 11;

// A null name is stored as an empty one and a long name is cut. strncpy writes no terminator when
// it fills its limit, hence the last line.
void copy_name(char (&to)[TOP_TEN_NAME_SIZE], const char* from) {
    std::strncpy(to, from ? from : "", TOP_TEN_NAME_SIZE - 1);
    to[TOP_TEN_NAME_SIZE - 1] = 0;
}

void put_entry(top_ten& t, int slot, int time, const char* a, const char* b) {
    t.time[slot] = time;
    copy_name(t.name1[slot], a);
    copy_name(t.name2[slot], b);
}

void swap_entries(top_ten& t, int i, int j) {
    std::swap(t.time[i], t.time[j]);
    char name[TOP_TEN_NAME_SIZE];
    std::memcpy(name, t.name1[i], sizeof name);
    std::memcpy(t.name1[i], t.name1[j], sizeof name);
    std::memcpy(t.name1[j], name, sizeof name);
    std::memcpy(name, t.name2[i], sizeof name);
    std::memcpy(t.name2[i], t.name2[j], sizeof name);
    std::memcpy(t.name2[j], name, sizeof name);
}

}  // namespace

top_ten_outcome enter_top_ten(top_ten& t, int time, const char* name_a, const char* name_b) {
    // A table read from a damaged file must not send us out of its slots.
    if (t.count < 0 || t.count > TOP_TEN_SIZE) {
        t.count = 0;
    }
    if (t.count == TOP_TEN_SIZE && t.time[TOP_TEN_SIZE - 1] < time) {
        return top_ten_outcome::not_entered;
    }
    // Handled apart because the comparisons below read slot count - 1, which an empty table does
    // not have.
    if (t.count == 0) {
        put_entry(t, 0, time, name_a, name_b);
        t.count = 1;
        return top_ten_outcome::best_time;
    }
    // Judged against the old table, before the entry goes in. With times 1000 and 2000, 900 is
    // best_time, 1500 is top_ten, and 2000 or more is just entered, which has no text.
    top_ten_outcome outcome = top_ten_outcome::entered;
    if (time < t.time[0]) {
        outcome = top_ten_outcome::best_time;
    } else if (time < t.time[t.count - 1]) {
        outcome = top_ten_outcome::top_ten;
    }
    if (t.count == TOP_TEN_SIZE) {
        put_entry(t, TOP_TEN_SIZE - 1, time, name_a, name_b);
    } else {
        put_entry(t, t.count, time, name_a, name_b);
        ++t.count;
    }
    // The new time starts in the last slot and moves up one slot per pass, nine at most. The
    // strict comparison leaves it behind an older equal time.
    for (int pass = 0; pass < SORT_PASSES; ++pass) {
        for (int k = 0; k + 1 < t.count; ++k) {
            if (t.time[k + 1] < t.time[k]) {
                swap_entries(t, k, k + 1);
            }
        }
    }
    return outcome;
}

const char* top_ten_text(top_ten_outcome outcome) {
    switch (outcome) {
        case top_ten_outcome::best_time:
            return "     Best Time!";
        case top_ten_outcome::top_ten:
            return "     You Made the Top Ten";
        default:
            return "";
    }
}

std::string result_heading(int result, int single, int player_a_finished, int dead_player) {
    std::string text = RESULT_PREFIX;
    if (result <= 0) {
        text += "You Failed to Finish!";
        if (dead_player == 1) {
            text += "    (A died first)";
        } else if (dead_player == 2) {
            text += "    (B died first)";
        }
        return text;
    }
    char time[TIME_TEXT_SIZE];
    format_time(result, time, 0);
    if (!single) {
        text += player_a_finished ? "A:   " : "B:   ";
    }
    return text + time;
}

after_run_offer offered_rows(int single, bool internal, int level, int passed) {
    after_run_offer offer;
    if (!single || !internal) {
        return offer;
    }
    // Levels count from 0, so the last is 54, after which neither row is offered. With passed =
    // 10, level 9 offers next and level 10 offers skip.
    const int last = PLAYABLE_LEVELS - 1;
    if (level < passed && level < last) {
        offer.next = true;
    } else if (level < last) {
        offer.skip = true;
    }
    return offer;
}

int skipped_before(const player_record& player, int level) {
    int s = 0;
    // Stops at the end of the flag array even when level is larger.
    for (int i = 0; i < level && i < SKIP_FLAG_COUNT; ++i) {
        if (player.skipped[i]) {
            ++s;
        }
    }
    return s;
}

// The fraction is cut off, not rounded: 1.0 gives 228.
int flag_time_hundredths(double time) {
    return static_cast<int>(time * HUNDREDTHS_PER_UNIT);
}
