// desclist.txt: the titles of the internal levels, read through archive_open.

#include <cstring>

#include "entries.h"
#include "harness.h"
#include "level/level.h"
#include "level/level_titles.h"

namespace torv_fuzz {

namespace {

constexpr std::size_t LONGEST_TITLE = 30;

void run_desclist(const std::uint8_t* data, std::size_t size) {
    use_development_archive();
    write_file("../files/desclist.txt", data, size);
    // Titles kept from an earlier input have to go first, or the loop could check those instead of
    // the file just written.
    forget_level_titles();
    for (int i = 0; i < INTERNAL_LEVEL_COUNT; ++i) {
        const char* title = level_title(i);
        // A title of exactly 30 characters passes and one of 31 is a finding; an empty title
        // passes both tests.
        check(std::strlen(title) <= LONGEST_TITLE && !std::strpbrk(title, "\r\n"),
              "desclist: a title longer than a title may be, or with a line end");
    }
}

void forget_titles() {
    forget_level_titles();
}

}  // namespace

const target desclist_target = {"desclist", run_desclist, forget_titles};

}  // namespace torv_fuzz
