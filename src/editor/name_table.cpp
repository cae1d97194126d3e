/*
 * Fills, sorts and searches a table of short names held in one block of fixed-size rows. Both ways
 * of filling allocate the block if needed, reset the count and write from row 0, so a table can be
 * refilled at will. A directory listing is cut to base names and sorted; a given list keeps its
 * order. The searches are linear and do not depend on sorting.
 */
#include "editor/name_table.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/fatal.h"
#include "base/files.h"
#include "gui/dialog.h"
#include "platform/listing.h"

namespace {

constexpr int MAX_FOUND_NAME = 14;

// What differs between the two listings, so that one loop in fill_name_table serves both.
struct listing_texts {
    const char* pattern;
    const char* too_long;
    const char* no_dot;
    const char* base_too_long;
    const char* too_many;
    const char* no_memory;
};

const listing_texts LEVEL_LISTING{"lev\\*.lev",
                                  "ijhfiyewpp",
                                  "Nincs pont nevben! (yewruyrewuy): ",
                                  "iuoriureiur",
                                  "Number of files > 1000 in open dialog box!",
                                  "Nincs eleg memoria tolt_open-ben (hjfdf)!"};
const listing_texts LGR_LISTING{"lgr\\*.lgr",
                                "876759989",
                                "Nincs pont nevben! (454534): ",
                                "3875665",
                                "Number of files > 1000 in Pick LGR File dialog box!",
                                "Nincs eleg memoria tolt_picklgrfile-ban!"};

// The first use allocates; its failure message names that use.
void allocate_names(name_table& table, const char* no_memory) {
    if (table.names) {
        return;
    }
    // 1000 names and a little spare room, as one block.
    char* block = new (std::nothrow) char[MAX_LISTED_NAMES * LISTED_NAME_SIZE + 100];
    if (!block) {
        internal_error(no_memory);
    }
    // The block is allocated as plain char and only viewed as rows, so the destructor casts it
    // back before delete[].
    table.names = reinterpret_cast<char(*)[LISTED_NAME_SIZE]>(block);
}

int fold(char c) {
    // toupper is undefined for negative values, which a plain char can hold for letters beyond
    // ASCII.
    return std::toupper(static_cast<unsigned char>(c));
}

}  // namespace

name_table::~name_table() {
    delete[] reinterpret_cast<char*>(names);
}

int compare_names(const char* a, const char* b) {
    int i = 0;
    while (a[i] && b[i]) {
        if (fold(a[i]) != fold(b[i])) {
            return fold(a[i]) - fold(b[i]);
        }
        ++i;
    }
    // One name is a prefix of the other here, and the shorter sorts first: "AB" before "ABC".
    if (a[i] || b[i]) {
        return a[i] ? 1 : -1;
    }
    // Only names that differ at most in case get here. strcmp makes the order complete: the result
    // is 0 only for identical names.
    return std::strcmp(a, b);
}

void sort_names(name_table& table, int count) {
    char(*names)[LISTED_NAME_SIZE] = table.names;
    char swap[LISTED_NAME_SIZE];
    // A bubble sort without early exit: count - 1 passes are enough, the rest change nothing. A
    // full table of 1000 names costs about a million comparisons.
    for (int pass = 0; pass < count + 3; ++pass) {
        for (int i = 0; i + 1 < count; ++i) {
            if (compare_names(names[i + 1], names[i]) < 0) {
                std::memcpy(swap, names[i], LISTED_NAME_SIZE);
                std::memcpy(names[i], names[i + 1], LISTED_NAME_SIZE);
                std::memcpy(names[i + 1], swap, LISTED_NAME_SIZE);
            }
        }
    }
}

void fill_name_table(gui_context& gui, name_table& table, listing_kind kind) {
    const listing_texts& texts = kind == listing_kind::levels ? LEVEL_LISTING : LGR_LISTING;
    allocate_names(table, texts.no_memory);
    table.count = 0;
    char found[FIND_NAME_SIZE + 8] = {};
    // A nonzero result ends the loop, so a listing that finds nothing leaves an empty table.
    int error = listing_first(texts.pattern, found);
    while (error == 0) {
        if (std::strlen(found) > MAX_FOUND_NAME) {
            internal_error(texts.too_long);
        }
        char* dot = std::strchr(found, '.');
        if (!dot) {
            internal_error(texts.no_dot, found);
        }
        *dot = 0;
        // Eight characters and the terminating zero fit a row of LISTED_NAME_SIZE, which the
        // strcpy below relies on.
        if (std::strlen(found) > 8) {
            internal_error(texts.base_too_long);
        }
        // Reached only when a further file turns up after the table is full. The names read so far
        // are kept and sorted, and the listing is still closed.
        if (table.count >= MAX_LISTED_NAMES) {
            dialog(gui, texts.too_many, "Could not load all the files!");
            break;
        }
        std::memset(table.names[table.count], 0, LISTED_NAME_SIZE);
        std::strcpy(table.names[table.count], found);
        ++table.count;
        error = listing_next(found);
    }
    listing_close();
    sort_names(table, table.count);
}

// Index i in the table stays index i in the list. Entries past MAX_LISTED_NAMES are dropped, and
// names are cut to 9 characters.
void set_name_table(name_table& table, const char* const* list, int count) {
    allocate_names(table, LEVEL_LISTING.no_memory);
    table.count = 0;
    for (int i = 0; i < count && i < MAX_LISTED_NAMES; ++i) {
        std::memset(table.names[i], 0, LISTED_NAME_SIZE);
        std::snprintf(table.names[i], LISTED_NAME_SIZE, "%s", list[i]);
        ++table.count;
    }
}

int find_name(const name_table& table, const char* name) {
    for (int i = 0; i < table.count; ++i) {
        if (same_name(table.names[i], name)) {
            return i;
        }
    }
    return -1;
}

int find_level_file(const name_table& table, const char* file_name) {
    for (int i = 0; i < table.count; ++i) {
        char listed[LISTED_NAME_SIZE + 5];
        std::snprintf(listed, sizeof listed, "%s.lev", table.names[i]);
        if (same_name(listed, file_name)) {
            return i;
        }
    }
    // Zero also stands for "not found", so the result can serve directly as list_dialog's initial
    // entry, but it does not prove a match.
    return 0;
}
