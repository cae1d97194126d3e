/*
 * Maps internal level numbers to archive members and graphics set names, and loads an internal
 * level from the two. The graphics set table is built on first use: every entry starts as
 * "default", then usable lines of the list file replace single entries. Both read_internal and
 * internal_graphics_set_name trigger that step themselves, so callers need no set-up call. The
 * table lives until reset_graphics_set_list frees it, which also ends the life of the name
 * pointers handed out before.
 */
#include "level/internal_levels.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "archive/archive.h"
#include "base/fatal.h"
#include "base/files.h"
#include "level/level.h"

namespace {

// Fixed when the archive is built: the content build packs each internal
// level under this name.
const char* const member_names[INTERNAL_LEVEL_COUNT + 1] = {
    "nulla.leb",   "level01.leb", "level02.leb", "level03.leb", "level04.leb", "level05.leb",
    "level06.leb", "level07.leb", "level08.leb", "level09.leb", "level10.leb", "level11.leb",
    "level12.leb", "level13.leb", "level14.leb", "level15.leb", "level16.leb", "level17.leb",
    "level18.leb", "level19.leb", "level20.leb", "level21.leb", "level22.leb", "level23.leb",
    "level24.leb", "level25.leb", "level26.leb", "level27.leb", "level28.leb", "level29.leb",
    "level30.leb", "level31.leb", "level32.leb", "level33.leb", "level34.leb", "level35.leb",
    "level36.leb", "level37.leb", "level38.leb", "level39.leb", "level40.leb", "level41.leb",
    "level42.leb", "level43.leb", "level44.leb", "level45.leb", "level46.leb", "level47.leb",
    "level48.leb", "level49.leb", "level50.leb", "level51.leb", "level52.leb", "level53.leb",
    "level54.leb", "level55.leb",
};

constexpr int GRAPHICS_SET_NAME_FIELD_SIZE = 9;  // 8 characters and the NUL

char (*graphics_set_names)[GRAPHICS_SET_NAME_FIELD_SIZE] = nullptr;

// Stores the graphics set named by one line of lgrlist.txt, if the line is one.
void take_graphics_set_list_line(const char* line) {
    int n;
    char word[48];
    // The width of 47 leaves room for the terminator in word. Number 0 is refused too, so entry 0
    // keeps its default.
    if (std::sscanf(line, "%d %47s", &n, word) != 2 || n < 1 || n > INTERNAL_LEVEL_COUNT) {
        return;
    }
    // Lower case first, so that the search for ".lgr" also finds "Name.LGR", which ends up stored
    // as "name".
    for (char* c = word; *c; c++) {
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    char* extension = std::strstr(word, ".lgr");
    if (!extension) {
        return;
    }
    *extension = 0;
    const char* name = word;
    while (*name == ' ' || *name == '\t') {
        name++;
    }
    const std::size_t length = std::strlen(name);
    // The name becomes part of a path: only plain names are taken.
    if (length < 1 || length > 8 || !is_plain_83_name(name)) {
        return;
    }
    // The length check above makes this fit: 8 characters and the NUL fill the 9 bytes. A later
    // line with the same number replaces the earlier one.
    std::strcpy(graphics_set_names[n], name);
}

// Closes a member even when the fatal path unwinds (tests).
struct member_closer {
    std::FILE* file;
    ~member_closer() {
        if (file) {
            archive_close(file);
        }
    }
};

}  // namespace

const char* internal_member_name(int n) {
    // Number 0 passes, since the table has an entry for it; the graphics set lookup below starts
    // at 1.
    if (n < 0 || n > INTERNAL_LEVEL_COUNT) {
        internal_error("internal_member_name-ben rossz sorszam!");
    }
    return member_names[n];
}

void read_graphics_set_list() {
    // The pointer doubles as the "already read" flag.
    if (graphics_set_names) {
        return;
    }
    graphics_set_names =
        new (std::nothrow) char[INTERNAL_LEVEL_COUNT + 1][GRAPHICS_SET_NAME_FIELD_SIZE];
    if (!graphics_set_names) {
        fatal_error("memory");
    }
    // Filled before the file is opened, so a missing list still leaves a complete table.
    for (int n = 0; n <= INTERNAL_LEVEL_COUNT; n++) {
        std::strcpy(graphics_set_names[n], "default");
    }
    std::FILE* file = open_file("lgr\\lgrlist.txt", "rt");
    if (!file) {
        return;
    }
    // Holds 40 characters and the NUL. A longer line arrives in pieces, each parsed as a line of
    // its own.
    char line[41];
    while (std::fgets(line, sizeof line, file)) {
        take_graphics_set_list_line(line);
    }
    std::fclose(file);
}

const char* internal_graphics_set_name(int n) {
    read_graphics_set_list();
    if (n < 1 || n > INTERNAL_LEVEL_COUNT) {
        internal_error("internal_lgr_name-ben rossz sorszam!");
    }
    return graphics_set_names[n];
}

void reset_graphics_set_list() {
    delete[] graphics_set_names;
    graphics_set_names = nullptr;
}

void level::read_internal(int number, const char* name) {
    read_graphics_set_list();
    member_closer member{archive_open(internal_member_name(number), "rb")};
    if (!member.file) {
        internal_error("topol::topol-ban nem tudta nyitni file-t!: ", name);
    }
    // Passing false skips the best-times trailer, which is read only for external files.
    read(member.file, name, false);
    const char* lgr = internal_graphics_set_name(number);
    // The list's choice replaces the name just read from the level, so this must follow read. If
    // that graphics set is not on disk, the level's own name stays.
    if (file_exists(std::string("lgr\\") + lgr + ".lgr")) {
        std::strncpy(graphics_set_name, lgr, LEVEL_GRAPHICS_SET_NAME_SIZE - 1);
        graphics_set_name[LEVEL_GRAPHICS_SET_NAME_SIZE - 1] = 0;
    }
}
