/*
 * Builds the back, front and navigator images of a level, then uses the finished ones to place the
 * level's objects. The front is split off the back while both are still run lists in their pools;
 * each is then reduced to a compact array by finish. The order of the passes matters, because each
 * works on what the one before left in the runs.
 */
#include "render/level_images.h"

#include <new>

#include "base/fatal.h"
#include "level/level.h"
#include "lgr/graphics_set.h"
#include "sim/object_rules.h"

namespace {

level_image* allocated(level_image* image, const char* out_of_memory) {
    if (!image) {
        internal_error(out_of_memory);
    }
    return image;
}

// An image is handed to its owner only once finished: a fatal error leaves a
// half-built one behind, since its destructor insists on the finished state.
std::unique_ptr<level_image> finish(level_image* image) {
    // compact reads the runs out of the pool, so the pool can be freed only afterwards.
    image->compact();
    image->free_build_pool();
    return std::unique_ptr<level_image>(image);
}

}  // namespace

level_images build_level_images(level* shown, graphics_set* set, segment_grid& grid,
                                int high_detail) {
    if (!shown || !set) {
        internal_error("betoltecseteket !Ptop || !Plgr!");
    }
    set->prepare_level_textures(shown->sky_name, shown->ground_name);
    const bool details = high_detail != 0;
    level_images images;
    images.shown_level = shown;
    images.graphics = set;

    level_image* back =
        allocated(new (std::nothrow) level_image(*shown, set, grid, LEVEL_IMAGE_PLAY, details),
                  "Nincs eleg memoria Pecsetalso-nak!");
    back->edge_pass();
    level_image* front = allocated(new (std::nothrow) level_image(*back, PX_EMPTY),
                                   "Nincs eleg memoria Pecsetfelso-nak!");
    // The split must come before finish(back), which frees the pool that back's runs live in.
    back->split_front(*front);

    // Short ground runs are resolved before merging: two touching ground runs of 400 columns would
    // otherwise merge into one of 800 and miss the limit of 640.
    back->resolve_short_ground_runs();
    back->merge_codes();
    back->resolve_texture_runs();
    images.back = finish(back);
    front->merge_codes();
    front->resolve_texture_runs();
    images.front = finish(front);

    images.navigator = finish(
        allocated(new (std::nothrow) level_image(*shown, set, grid, LEVEL_IMAGE_NAVIGATOR, details),
                  "Nincs eleg memoria Pecsetview-nak!"));

    store_object_positions(images);
    return images;
}

void store_object_positions(const level_images& images) {
    if (!images.shown_level || !images.back || !images.navigator) {
        internal_error("store_object_positions !Ptop || !Pecsetalso || !Pecsetview!");
    }
    auto frame_of = [](const level_image& image) {
        return image_frame{image.origin(), image.width(), image.height(), image.scale()};
    };
    place_objects(*images.shown_level, frame_of(*images.back), frame_of(*images.navigator));
}
