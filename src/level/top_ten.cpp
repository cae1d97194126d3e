#include "level/top_ten.h"

#include <cstring>

bool sanitize_toplist(toplist& table) {
    bool sound = true;
    if (table.count < 0 || table.count > TOPLIST_SIZE) {
        std::memset(&table, 0, sizeof table);
        sound = false;
    }
    for (int i = 0; i < TOPLIST_SIZE; i++) {
        table.name1[i][TOPLIST_NAME_SIZE - 1] = 0;
        table.name2[i][TOPLIST_NAME_SIZE - 1] = 0;
    }
    return sound;
}
