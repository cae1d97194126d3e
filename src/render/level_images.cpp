#include "render/level_images.h"

#include <new>

#include "base/fatal.h"
#include "level/level.h"
#include "lgr/graphics_set.h"
#include "render/level_image.h"
#include "sim/object_rules.h"

ecset* Pecsetalso = nullptr;
ecset* Pecsetfelso = nullptr;
ecset* Pecsetview = nullptr;

namespace {

void finish(ecset* image) {
    image->compact();
    image->deletemdarabok();
}

}  // namespace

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
    delete_level_images();

    ecset* back = new (std::nothrow) ecset(ECSET_PLAY, high_detail != 0);
    if (!back) {
        hiba("Nincs eleg memoria Pecsetalso-nak!");
    }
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

void store_object_positions() {
    if (!Ptop || !Pecsetalso || !Pecsetview) {
        hiba("store_object_positions !Ptop || !Pecsetalso || !Pecsetview!");
    }
    auto frame_of = [](const ecset& image) {
        return image_frame{image.origin(), image.width(), image.height(), image.scale()};
    };
    place_objects(frame_of(*Pecsetalso), frame_of(*Pecsetview));
}
