/*
 * Draws the food, killers and exit of the shown level into a view picture. draw_view_objects turns
 * the camera into a pixel of the play image, walks the object list, drops what is skipped or out
 * of reach, and blits one frame of each remaining object at its stored position minus that pixel.
 * Frame and bobbing are worked out afresh from t, so nothing is kept between calls.
 */
#include <cmath>

#include "base/fatal.h"
#include "image/picture.h"
#include "level/level.h"
#include "lgr/graphics_set.h"
#include "render/level_image.h"
#include "render/level_images.h"
#include "render/play_view.h"

namespace {

// Objects whose frame corner lies further out than this are not drawn.
constexpr int OBJECT_REACH = 42;
constexpr double BOB_SPEED = 15.5;
constexpr double BOB_PIXELS = 5.0;

frame_list* object_frames(const graphics_set& set, const view_options& options,
                          const level_object& object) {
    switch (object.type) {
        case OBJECT_FOOD:
            // The remainder wraps a number past the set's kinds: 5 with 3 kinds takes entry 2.
            // food_kinds must not be zero.
            return set.food[object.anim % set.food_kinds];
        case OBJECT_EXIT:
            return set.exit;
        case OBJECT_KILLER:
            return set.killer;
        default:
            internal_error(animated_objects_on(options) ? "HIBA6751353" : "6754783");
    }
}

bool skipped(const level_object& object, bool flag_tag_play) {
    return object.type == OBJECT_START || (object.type == OBJECT_FOOD && !object.active) ||
           (object.type == OBJECT_EXIT && flag_tag_play);
}

}  // namespace

bool object_within_reach(int x, int y, int cx, int cy) {
    // The upper limits are 640 and 480 whatever the view's size; with cx = 1000, x may run from
    // 958 to 1640.
    return x >= cx - OBJECT_REACH && y >= cy - OBJECT_REACH && x <= cx + 640 && y <= cy + 480;
}

void draw_view_objects(const view_options& options, const level_images& images, picture* window,
                       double t, vec2 camera, bool flag_tag_play) {
    const pixel_pos c = pixel_position(*images.back, camera);
    for (int i = 0; i < MAX_OBJECTS; i++) {
        const level_object* object = images.shown_level->objects[i];
        // The first null entry ends the list, so the objects must be packed at the front.
        if (!object) {
            break;
        }
        if (skipped(*object, flag_tag_play) ||
            !object_within_reach(object->image_x, object->image_y, c.x, c.y)) {
            continue;
        }
        frame_list* frames = object_frames(*images.graphics, options, *object);
        picture* frame = nullptr;
        int bob = 0;
        if (animated_objects_on(options)) {
            frame = frames->frame_at_time(t);
            if (object->type != OBJECT_KILLER) {
                // Truncation goes toward zero: a sine of 0.9 gives 4.5 and moves the object 4
                // pixels.
                bob = static_cast<int>(
                    std::trunc(std::sin(BOB_SPEED * t + object->anim_phase) * BOB_PIXELS));
            }
        } else {
            frame = frames->get(0);
        }
        blit(window, frame, object->image_x - c.x, object->image_y + bob - c.y);
    }
}
