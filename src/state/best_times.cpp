/*
 * Turns times counted in hundredths of a second into text and finds the top-ten table whose first
 * entry is shown for a level. The two public text functions share one helper and differ only in
 * whether they hand it a state, which decides whether pseudo names of internal levels are
 * accepted. Both leave their result in the caller's buffer, which needs room for TIME_TEXT_SIZE
 * bytes.
 */
#include "state/best_times.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/fatal.h"
#include "base/files.h"
#include "level/level.h"
#include "state/state.h"

namespace {

constexpr int LONGEST_LEVEL_NAME = 20;

}  // namespace

const top_ten& best_times_table(const state& s, int level, int single) {
    const best_times_tables& b = s.times[level - 1];
    return single ? b.single : b.multi;
}

void format_time(int time, char* out, int hours_allowed) {
    if (time < 0) {
        internal_error("ido2string-ben ido < 0!");
    }
    // For 372345 this gives 45 hundredths, 3 seconds, 2 minutes and 1 hour: 01:02:03:45 with hours
    // allowed, 59:59:99 without.
    int hundredths = time % 100;
    const int s = time / 100;
    int seconds = s % 60;
    int minutes = (s / 60) % 60;
    int hours = s / 3600;
    if (hours > 0 && !hours_allowed) {
        minutes = 59;
        seconds = 59;
        hundredths = 99;
        hours = 0;
    }
    if (hours > 0) {
        std::snprintf(out, TIME_TEXT_SIZE, "%02d:%02d:%02d:%02d", hours, minutes, seconds,
                      hundredths);
    } else {
        std::snprintf(out, TIME_TEXT_SIZE, "%02d:%02d:%02d", minutes, seconds, hundredths);
    }
}

namespace {

// An internal level's table comes from the state; without one (null) an
// internal pseudo name has no table.
void best_time_text(const state* s, const level* shown, const char* level_name, int single,
                    char* out) {
    if (std::strlen(level_name) > LONGEST_LEVEL_NAME) {
        internal_error("4534516");
    }
    const top_ten* table = nullptr;
    // The first five characters of the name decide the source; the length test comes first because
    // the view covers exactly five characters.
    if (std::strlen(level_name) >= 5 && same_name(std::string_view(level_name, 5), "QWQUU")) {
        const int n = internal_level_number(level_name);
        if (n < 1 || !s) {
            internal_error("67467524");
        }
        table = &best_times_table(*s, n, single);
    } else {
        if (!shown) {
            internal_error("78236");
        }
        table = single ? &shown->best_times_tables.single : &shown->best_times_tables.multi;
    }
    // Emptied first, so a table with no times yields an empty text.
    out[0] = 0;
    if (table->count > 0) {
        format_time(table->time[0], out, 0);
    }
}

}  // namespace

void level_best_time_text(const state& s, const level* shown, const char* level_name, int single,
                          char* out) {
    best_time_text(&s, shown, level_name, single, out);
}

void own_level_best_time_text(const level* shown, const char* level_name, int single, char* out) {
    best_time_text(nullptr, shown, level_name, single, out);
}
