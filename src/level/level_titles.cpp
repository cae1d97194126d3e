#include "level/level_titles.h"

#include <cstdio>
#include <cstring>

#include "archive/archive.h"
#include "base/fatal.h"
#include "base/files.h"
#include "base/safe_file.h"
#include "level/internal_levels.h"
#include "level/level.h"

namespace {

constexpr int TITLE_SIZE = 32;
constexpr int MAX_TITLE = 30;
constexpr int LINE_SIZE = 100;
constexpr const char* NO_TITLE = "Itt nincs nev";

char (*titles)[TITLE_SIZE] = nullptr;

// Closes the member also when the fatal path unwinds (tests).
struct member_closer {
    std::FILE* file;
    ~member_closer() { archive_close(file); }
};

// Cuts the line at its end, whichever convention the file was written with.
void cut_line_end(char* line) {
    line[std::strcspn(line, "\r\n")] = 0;
}

void read_titles() {
    std::FILE* file = archive_open("desclist.txt", "rt");
    if (!file) {
        regenerate_title_list();
    }
    member_closer closer{file};
    char(*read)[TITLE_SIZE] = new char[INTERNAL_LEVEL_COUNT][TITLE_SIZE];
    for (int i = 0; i < INTERNAL_LEVEL_COUNT; i++) {
        char line[LINE_SIZE + 2];
        if (!std::fgets(line, sizeof line, file)) {
            delete[] read;
            internal_error("7de2y7");
        }
        cut_line_end(line);
        if (std::strlen(line) > MAX_TITLE) {
            delete[] read;
            internal_error("tct86");
        }
        std::strcpy(read[i], line);
    }
    titles = read;
}

// Whether level n's member can be opened (in development mode a missing
// loose file gives no handle).
bool level_member_present(int n) {
    std::FILE* file = archive_open(internal_member_name(n), "rb");
    if (!file) {
        return false;
    }
    archive_close(file);
    return true;
}

}  // namespace

std::string internal_level_file_name(int n) {
    if (n < 1 || n > INTERNAL_LEVEL_COUNT) {
        internal_error("internal_level_file_name-ben rossz sorszam!");
    }
    char name[16];
    std::snprintf(name, sizeof name, "QWQUU%03d.LEV", n);
    return name;
}

const char* level_title(int index) {
    if (index < 0 || index >= INTERNAL_LEVEL_COUNT) {
        internal_error("8u9r5tg");
    }
    if (!titles) {
        read_titles();
    }
    return titles[index];
}

void forget_level_titles() {
    delete[] titles;
    titles = nullptr;
}

// Written beside the old list and renamed over it once whole: a failure
// (or a level that stops the program while it is read) keeps the old list.
void regenerate_title_list() {
    safe_file out(resolve_path("desclist.txt"));
    if (!out.file()) {
        internal_error("6deyhqe");
    }
    bool missing = false;
    bool written = true;
    for (int n = 1; n <= INTERNAL_LEVEL_COUNT; n++) {
        const std::string name = internal_level_file_name(n);
        if (!missing && !(level_exists(name.c_str()) && level_member_present(n))) {
            missing = true;
        }
        if (missing) {
            written = std::fprintf(out.file(), "%s\n", NO_TITLE) >= 0 && written;
            continue;
        }
        level* loaded = new level(name.c_str());
        written = std::fprintf(out.file(), "%s\n", loaded->level_name) >= 0 && written;
        delete loaded;
    }
    if (!written || !out.commit()) {
        internal_error("6deyhqe");
    }
    internal_error("Kiirta desclist.txt-t!");
}
