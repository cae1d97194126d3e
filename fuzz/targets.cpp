/*
 * Gathers the fuzz targets into one fixed table, which is searched by exact name or copied out as
 * a list.
 */
#include <cstring>

#include "entries.h"

namespace torv_fuzz {

namespace {

const target* const table[] = {&level_target,   &pcx_target,     &spr_target,
                               &font_target,    &lgr_target,     &picture_list_target,
                               &archive_target, &lgrlist_target, &replay_target,
                               &state_target,   &desclist_target};

}  // namespace

const target* find_target(const std::string& name) {
    for (const target* t : table) {
        if (name == t->name) {
            return t;
        }
    }
    return nullptr;
}

const target* all_targets() {
    // One element longer than the table; the loop never fills the last, which stays
    // zero-initialised after the real targets.
    static target list[sizeof table / sizeof table[0] + 1];
    for (std::size_t i = 0; i < sizeof table / sizeof table[0]; ++i) {
        list[i] = *table[i];
    }
    return list;
}

}  // namespace torv_fuzz
