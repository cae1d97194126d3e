#include "render/level_images.h"

#include <new>

#include "base/fatal.h"
#include "level/level.h"
#include "lgr/graphics_set.h"
#include "render/level_image.h"
#include "sim/object_rules.h"

level_image* back_level_image = nullptr;
level_image* front_level_image = nullptr;
level_image* navigator_level_image = nullptr;

namespace {

void finish(level_image* image) {
    image->compact();
    image->free_build_pool();
}

}  // namespace

void delete_level_images() {
    delete back_level_image;
    delete front_level_image;
    delete navigator_level_image;
    back_level_image = nullptr;
    front_level_image = nullptr;
    navigator_level_image = nullptr;
}

void build_level_images(int high_detail) {
    if (!current_level || !current_graphics_set) {
        internal_error("betoltecseteket !Ptop || !Plgr!");
    }
    current_graphics_set->prepare_level_textures(current_level->sky_name,
                                                 current_level->ground_name);
    delete_level_images();

    level_image* back = new (std::nothrow) level_image(LEVEL_IMAGE_PLAY, high_detail != 0);
    if (!back) {
        internal_error("Nincs eleg memoria Pecsetalso-nak!");
    }
    back_level_image = back;
    back->edge_pass();
    level_image* front = new (std::nothrow) level_image(*back, PX_EMPTY);
    if (!front) {
        internal_error("Nincs eleg memoria Pecsetfelso-nak!");
    }
    front_level_image = front;
    back->split_front(*front);

    back->resolve_short_ground_runs();
    back->merge_codes();
    back->resolve_texture_runs();
    finish(back);
    front->merge_codes();
    front->resolve_texture_runs();
    finish(front);

    level_image* view = new (std::nothrow) level_image(LEVEL_IMAGE_NAVIGATOR, high_detail != 0);
    if (!view) {
        internal_error("Nincs eleg memoria Pecsetview-nak!");
    }
    navigator_level_image = view;
    finish(view);

    store_object_positions();
}

void store_object_positions() {
    if (!current_level || !back_level_image || !navigator_level_image) {
        internal_error("store_object_positions !Ptop || !Pecsetalso || !Pecsetview!");
    }
    auto frame_of = [](const level_image& image) {
        return image_frame{image.origin(), image.width(), image.height(), image.scale()};
    };
    place_objects(frame_of(*back_level_image), frame_of(*navigator_level_image));
}
