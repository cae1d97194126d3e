/*
 * Readies a level for a run in one pass over its objects, counting the food and shifting the bike
 * onto the start object. Null slots are skipped; a second start object or none at all is reported
 * through internal_error.
 */
#include "sim/run_start.h"

#include "base/fatal.h"
#include "base/random.h"
#include "level/level.h"
#include "sim/bike.h"

run_start prepare_run(level& level, bike* bike) {
    constexpr double PI = 3.141592;
    run_start start;
    bool start_found = false;
    for (level_object* object : level.objects) {
        if (!object) {
            continue;
        }
        object->anim_phase = random_int(1000) * 2 * PI / 1000;
        object->active = 1;
        if (object->type == OBJECT_FOOD) {
            start.food++;
        }
        if (object->type != OBJECT_START) {
            continue;
        }
        if (start_found) {
            internal_error("topol::setallaktiv-ban palyan ket kezdo is van!");
        }
        start_found = true;
        object->active = 0;
        // One offset moves the chassis, both wheels and the hip alike, so the bike keeps its
        // shape.
        const vec2 offset = object->pos - bike->wheel_front.pos;
        bike->chassis.pos += offset;
        bike->wheel_front.pos += offset;
        bike->wheel_rear.pos += offset;
        bike->hip += offset;
        start.start_offset = offset;
    }
    if (!start_found) {
        internal_error("topol::setallaktiv-ban palyan nincs kezdo!");
    }
    return start;
}
