#include <cmath>

#include "base/fatal.h"
#include "image/picture.h"
#include "level/level.h"
#include "lgr/graphics_set.h"
#include "render/level_image.h"
#include "render/level_images.h"
#include "render/play_view.h"
#include "sim/object_rules.h"

namespace {

// Objects whose frame corner lies further out than this are not drawn.
constexpr int OBJECT_REACH = 42;
constexpr double BOB_SPEED = 15.5;
constexpr double BOB_PIXELS = 5.0;

framelist* object_frames(const kerek& object) {
    switch (object.type) {
        case KEREK_FOOD:
            return Plgr->food[object.anim % Plgr->food_kinds];
        case KEREK_EXIT:
            return Plgr->exit;
        case KEREK_KILLER:
            return Plgr->killer;
        default:
            hiba(animated_objects_on() ? "HIBA6751353" : "6754783");
    }
}

bool skipped(const kerek& object) {
    const bool flag_tag = !Play_mode.single && Play_mode.flag_tag;
    return object.type == KEREK_START || (object.type == KEREK_FOOD && !object.active) ||
           (object.type == KEREK_EXIT && flag_tag);
}

}  // namespace

bool object_within_reach(int x, int y, int cx, int cy) {
    return x >= cx - OBJECT_REACH && y >= cy - OBJECT_REACH && x <= cx + 640 && y <= cy + 480;
}

void draw_view_objects(pic8* window, double t, vekt2 camera) {
    const pixel_pos c = pixel_position(*Pecsetalso, camera);
    for (int i = 0; i < MAXKEREK; i++) {
        const kerek* object = Ptop->kerektomb[i];
        if (!object) {
            break;
        }
        if (skipped(*object) || !object_within_reach(object->image_x, object->image_y, c.x, c.y)) {
            continue;
        }
        framelist* frames = object_frames(*object);
        pic8* frame = nullptr;
        int bob = 0;
        if (animated_objects_on()) {
            frame = frames->attime(t);
            if (object->type != KEREK_KILLER) {
                bob = static_cast<int>(
                    std::trunc(std::sin(BOB_SPEED * t + object->anim_phase) * BOB_PIXELS));
            }
        } else {
            frame = frames->get(0);
        }
        blt8(window, frame, object->image_x - c.x, object->image_y + bob - c.y);
    }
}
