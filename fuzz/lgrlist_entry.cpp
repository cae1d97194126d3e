// lgr\lgrlist.txt: the graphics sets of the internal levels. Whatever the
// file says, every level ends up with a plain name that can become a path.

#include <cctype>
#include <cstring>
#include <string>

#include "base/files.h"
#include "entries.h"
#include "harness.h"
#include "level/internal_levels.h"
#include "level/level.h"

namespace torv_fuzz {

namespace {

void run_lgrlist(const std::uint8_t* data, std::size_t size) {
    write_file("lgr/lgrlist.txt", data, size);
    reset_graphics_set_list();
    read_graphics_set_list();
    for (int n = 1; n <= INTERNAL_LEVEL_COUNT; ++n) {
        const char* name = internal_graphics_set_name(n);
        const std::size_t length = std::strlen(name);
        bool lower = true;
        for (const char* c = name; *c; ++c) {
            lower = lower && !std::isupper(static_cast<unsigned char>(*c));
        }
        if (length < 1 || length > 8 || !is_plain_83_name(name) || !lower) {
            report("lgrlist: level " + std::to_string(n) + " got the name \"" + name + "\"");
        }
    }
}

void forget_lgrlist() {
    reset_graphics_set_list();
}

}  // namespace

const target lgrlist_target = {"lgrlist", run_lgrlist, forget_lgrlist};

}  // namespace torv_fuzz
