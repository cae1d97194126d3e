#include "sim/run_start.h"

#include "base/fatal.h"
#include "base/random.h"
#include "level/level.h"
#include "sim/bike.h"

vekt2 start_offset;

int setallaktiv(topol& level, motor* bike) {
    constexpr double PI = 3.141592;
    int food = 0;
    bool start_found = false;
    for (kerek* object : level.kerektomb) {
        if (!object) {
            continue;
        }
        object->anim_phase = random_int(1000) * 2 * PI / 1000;
        object->active = 1;
        if (object->type == KEREK_FOOD) {
            food++;
        }
        if (object->type != KEREK_START) {
            continue;
        }
        if (start_found) {
            hiba("topol::setallaktiv-ban palyan ket kezdo is van!");
        }
        start_found = true;
        object->active = 0;
        const vekt2 offset = object->pos - bike->wheel_front.pos;
        bike->chassis.pos += offset;
        bike->wheel_front.pos += offset;
        bike->wheel_rear.pos += offset;
        bike->hip += offset;
        start_offset = offset;
    }
    if (!start_found) {
        hiba("topol::setallaktiv-ban palyan nincs kezdo!");
    }
    return food;
}
