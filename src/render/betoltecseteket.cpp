/*
 * Builds the three images of the loaded level and stores in each object its pixel position in
 * them. The images are owned by global pointers and replaced together on each load. Positions come
 * last because they are computed from the finished images' origins and scale.
 */
#include "render/betoltecseteket.h"

#include <new>

#include "frame/fatal.h"
#include "level/topol.h"
#include "lgr/lgrfile.h"
#include "render/ecset.h"
#include "sim/motor.h"

ecset* Pecsetalso = nullptr;
ecset* Pecsetfelso = nullptr;
ecset* Pecsetview = nullptr;

namespace {

// Half the side of an object's frame.
constexpr double OBJECT_FRAME_HALF = 20.0;

void finish(ecset* image) {
    image->compact();
    image->deletemdarabok();
}

}  // namespace

// The pointers are cleared so that a second call does nothing and store_object_positions can tell
// that the images are gone.
void delete_level_images() {
    delete Pecsetalso;
    delete Pecsetfelso;
    delete Pecsetview;
    Pecsetalso = nullptr;
    Pecsetfelso = nullptr;
    Pecsetview = nullptr;
}

void betoltecseteket(int high_detail) {
    if (!Ptop || !Plgr) {
        hiba("betoltecseteket !Ptop || !Plgr!");
    }
    Plgr->prepare_level_textures(Ptop->sky_name, Ptop->ground_name);
    // The old images go first, so two full sets are never in memory together.
    delete_level_images();

    ecset* back = new (std::nothrow) ecset(ECSET_PLAY, high_detail != 0);
    if (!back) {
        hiba("Nincs eleg memoria Pecsetalso-nak!");
    }
    // Stored at once, so that delete_level_images can reach the image if a later step fails.
    Pecsetalso = back;
    back->edge_pass();
    ecset* front = new (std::nothrow) ecset(*back, PX_URES);
    if (!front) {
        hiba("Nincs eleg memoria Pecsetfelso-nak!");
    }
    Pecsetfelso = front;
    back->split_front(*front);

    back->foldmutatocsere();
    back->merge_codes();
    back->maszkokkitoltese();
    finish(back);
    front->merge_codes();
    front->maszkokkitoltese();
    finish(front);

    ecset* view = new (std::nothrow) ecset(ECSET_NAVIGATOR, high_detail != 0);
    if (!view) {
        hiba("Nincs eleg memoria Pecsetview-nak!");
    }
    Pecsetview = view;
    finish(view);

    store_object_positions();
}

// Only the images' origins and scale are read, so this can run again after objects change without
// rebuilding the images.
void store_object_positions() {
    if (!Ptop || !Pecsetalso || !Pecsetview) {
        hiba("store_object_positions !Ptop || !Pecsetalso || !Pecsetview!");
    }
    const vekt2 play = Pecsetalso->origin();
    const vekt2 nav = Pecsetview->origin();
    const double s = Pecsetview->scale();
    for (kerek* object : Ptop->kerektomb) {
        if (!object) {
            continue;
        }
        // In the stored convention y grows downwards.
        const double stored_y = Ptop->kerekekfejjellefel ? -object->pos.y : object->pos.y;
        // The 20 is subtracted after scaling, so it is in pixels: an object at the image's origin
        // gets -20, which centres its 40 pixel frame on it. The navigator position below is the
        // object's own point, without a frame.
        object->image_x = trunc_int((object->pos.x - play.x) * pixels_per_unit - OBJECT_FRAME_HALF);
        object->image_y = trunc_int((-stored_y - play.y) * pixels_per_unit - OBJECT_FRAME_HALF);
        object->navigator_x = trunc_int((object->pos.x - nav.x) * s);
        object->navigator_y = trunc_int((-stored_y - nav.y) * s);
    }
}
