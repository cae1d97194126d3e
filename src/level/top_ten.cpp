/*
 * Repairs a top-ten table in place so that its count stays within the arrays and its names end
 * inside their fields.
 */
#include "level/top_ten.h"

#include <cstring>

bool sanitize_top_ten(top_ten& table) {
    bool sound = true;
    if (table.count < 0 || table.count > TOP_TEN_SIZE) {
        std::memset(&table, 0, sizeof table);
        sound = false;
    }
    for (int i = 0; i < TOP_TEN_SIZE; i++) {
        table.name1[i][TOP_TEN_NAME_SIZE - 1] = 0;
        table.name2[i][TOP_TEN_NAME_SIZE - 1] = 0;
    }
    return sound;
}
