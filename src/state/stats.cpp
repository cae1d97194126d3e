/*
 * Builds a plain-text report of the best times and writes it to stats.txt. The text is put
 * together in one string: the single-player tables, the multiplayer tables, then totals per player
 * and totals regardless of player, each first for single-player times and then with multiplayer
 * times combined. The totals share one rule: a level without a time counts as STATS_LEVEL_CAP, and
 * a slower time is cut to it. The state is only read.
 */
#include "state/stats.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "base/files.h"
#include "base/safe_file.h"
#include "level/level_titles.h"
#include "state/best_times.h"
#include "state/state.h"

namespace {

constexpr const char* STATS_FILE = "stats.txt";
constexpr const char* WRITE_FAILED = "Could not open STATS.TXT for writing!";

void line(std::string& out, const char* text = "") {
    out += text;
    out += '\n';
}

std::string time_text(int time) {
    char text[TIME_TEXT_SIZE];
    format_time(time, text, 1);
    return text;
}

// The time, padded to a 12-character column, and what follows it.
std::string in_column(int time, const std::string& rest) {
    char text[TIME_TEXT_SIZE + 64];
    // An hour-long time such as 01:02:03:45 is 11 characters and gets one space; 59:59:99 is 8 and
    // gets four.
    std::snprintf(text, sizeof text, "%-12s", time_text(time).c_str());
    return text + rest;
}

void level_tables(std::string& out, const state& s, bool single) {
    for (int level = 1; level <= LISTED_LEVELS; ++level) {
        const best_times_tables& b = s.times[level - 1];
        const top_ten& t = single ? b.single : b.multi;
        // The heading counts levels from 1, while level_title() and the tables take an index from
        // 0.
        line(out, ("Level " + std::to_string(level) + ", " + level_title(level - 1) + ":").c_str());
        // An empty table still gets its heading and blank line.
        for (int i = 0; i < t.count; ++i) {
            std::string names = t.name1[i];
            if (!single) {
                names += ", ";
                names += t.name2[i];
            }
            line(out, ("    " + in_column(t.time[i], names)).c_str());
        }
        line(out);
    }
}

int capped(int time) {
    return std::min(time, STATS_LEVEL_CAP);
}

// The player's first single-player time of a level, or the cap.
int single_time(const top_ten& t, const char* name) {
    // The search stops at the first entry with the name, so it gives the player's best time as
    // long as the table runs from fastest to slowest.
    for (int i = 0; i < t.count; ++i) {
        if (std::strcmp(t.name1[i], name) == 0) {
            return capped(t.time[i]);
        }
    }
    return STATS_LEVEL_CAP;
}

// Either of the two names on an entry counts, so one shared ride can enter the totals of both
// players.
int multi_time(const top_ten& t, const char* name) {
    for (int i = 0; i < t.count; ++i) {
        if (std::strcmp(t.name1[i], name) == 0 || std::strcmp(t.name2[i], name) == 0) {
            return capped(t.time[i]);
        }
    }
    return STATS_LEVEL_CAP;
}

int first_time(const top_ten& t) {
    return t.count > 0 ? capped(t.time[0]) : STATS_LEVEL_CAP;
}

int player_total(const state& s, const char* name, bool combined) {
    int total = 0;
    for (int level = 0; level < LISTED_LEVELS; ++level) {
        int time = single_time(s.times[level].single, name);
        if (combined) {
            // A missing time comes back as the cap, the largest value either search returns, so it
            // never beats a real one and no separate case is needed.
            time = std::min(time, multi_time(s.times[level].multi, name));
        }
        total += time;
    }
    return total;
}

// Takes the first entry of each table whoever holds it, so one total can mix the times of several
// players.
int anonymous_total(const state& s, bool combined) {
    int total = 0;
    for (int level = 0; level < LISTED_LEVELS; ++level) {
        int time = first_time(s.times[level].single);
        if (combined) {
            time = std::min(time, first_time(s.times[level].multi));
        }
        total += time;
    }
    return total;
}

void player_totals(std::string& out, const state& s, bool combined) {
    // Totals appear in the order of the player records, not sorted by time.
    for (int i = 0; i < s.player_count; ++i) {
        const char* name = s.players[i].name;
        line(out, in_column(player_total(s, name, combined), name).c_str());
    }
}

}  // namespace

std::string stats_text(const state& s) {
    std::string out;
    line(out, "This text file is generated automatically each time you quit the");
    line(out, "TORV.EXE program. If you modify this file, you will loose the");
    line(out, "changes next time you run the game. This is only an output file, the");
    line(out, "best times are stored in the STATE.DAT binary file.");
    line(out);

    line(out, "Single player times:");
    line(out);
    level_tables(out, s, true);

    line(out);
    line(out, "Multiplayer times:");
    line(out);
    level_tables(out, s, false);

    line(out, "The following are the single player total times for individual players.");
    line(out, "If a player doesn't have a time in the top ten for a level, this");
    line(out, "will add ten minutes to the total time.");
    player_totals(out, s, false);
    line(out);

    line(out, "The following are the combined total times for individual players. For each");
    line(out, "level the best time is choosen of either the player's single player best");
    line(out, "time, or the best multiplayer time where the player was one of the two");
    line(out, "players.");
    line(out, "If a player doesn't have such a time for a level, this will add ten");
    line(out, "minutes to the total time.");
    player_totals(out, s, true);
    line(out);

    line(out, "The following is the anonymous total time of the best single player");
    line(out, "times. If there is no single player time for a level, this will");
    line(out, "add ten minutes to the total time.");
    line(out, time_text(anonymous_total(s, false)).c_str());
    line(out);

    line(out, "The following is the anonymous combined total time of the best");
    line(out, "single or multiplayer times. If there is no single or multiplayer");
    line(out, "time for a level, this will add ten minutes to the total time.");
    line(out, time_text(anonymous_total(s, true)).c_str());
    line(out);
    return out;
}

void write_stats(const state& s) {
    // The whole text exists before the file is opened, so its size is the measure of a complete
    // write.
    const std::string text = stats_text(s);
    bool written = false;
    {
        safe_file out(resolve_path(STATS_FILE));
        // A short write skips commit(), and the result is looked at only after the safe_file is
        // gone.
        written = out.file() &&
                  std::fwrite(text.data(), 1, text.size(), out.file()) == text.size() &&
                  out.commit();
    }
    if (!written) {
        fatal_error(WRITE_FAILED);
    }
}
