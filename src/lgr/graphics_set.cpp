/*
 * Frees a loaded graphics set, finds its records by name and builds the tiled sky and ground for a
 * level. The destructor first checks that the required parts exist and then hands over to
 * release_all, which empties the set. prepare_level_textures finds each texture by name, widens it
 * with repeated, and remembers the name so that an unchanged texture is not built again.
 */
#include "lgr/graphics_set.h"

#include <cstring>
#include <string_view>

#include "base/fatal.h"
#include "base/files.h"
#include "image/picture.h"
#include "image/sampled_picture.h"
#include "lgr/graphics_set_pieces.h"
#include "platform/palette.h"

namespace graphics_set_pieces {

// The earlier mode is kept and put back by the destructor, so the setting lasts only for the
// enclosing scope, even when an error unwinds through it.
odd_rows_while_building::odd_rows_while_building() : previous_(odd_row_mode()) {
    set_odd_row_mode(true);
}

odd_rows_while_building::~odd_rows_while_building() {
    set_odd_row_mode(previous_);
}

// The caller owns the new picture. The texture may be wider than one period, so neighbouring
// copies can overlap; as each starts a whole number of periods along, the overlapping pixels
// agree.
picture* repeated(picture* texture, int period, int copies) {
    picture* wide = new picture(period * copies, texture->get_ysize());
    for (int j = 0; j < copies; ++j) {
        blit(wide, texture, j * period, 0);
    }
    return wide;
}

// Cuts the name to 11 characters so that the NUL fits: "background12" is kept as "background1".
// Bytes after the NUL are left as they were.
void copy_name(char* dest, std::string_view name) {
    std::size_t n = name.size() < SET_RECORD_NAME_SIZE - 1 ? name.size() : SET_RECORD_NAME_SIZE - 1;
    std::memcpy(dest, name.data(), n);
    dest[n] = 0;
}

// Both the destructor's check and release_all walk this table, so a part added to bike_pictures
// must be listed here too, or it is neither checked nor freed.
sampled_picture* bike_pictures::*const ALL_BIKE_PARTS[13] = {
    &bike_pictures::bike1, &bike_pictures::bike2, &bike_pictures::bike3,  &bike_pictures::bike4,
    &bike_pictures::body,  &bike_pictures::thigh, &bike_pictures::leg,    &bike_pictures::wheel,
    &bike_pictures::susp1, &bike_pictures::susp2, &bike_pictures::forarm, &bike_pictures::up_arm,
    &bike_pictures::head};

}  // namespace graphics_set_pieces

using namespace graphics_set_pieces;

// ---------------------------------------------------------------------------
// Freeing

void graphics_set::release_all() {
    for (int i = 0; i < decoration_count; ++i) {
        delete[] decorations[i].data;
    }
    // With the count at zero, the pointers left in the array are not visited again, so a second
    // call does not free them twice.
    decoration_count = 0;
    for (int i = 0; i < mask_count; ++i) {
        delete[] masks[i].runs;
    }
    mask_count = 0;
    for (int i = 0; i < texture_count; ++i) {
        delete textures[i].image;
    }
    texture_count = 0;
    for (int i = 0; i < grass_count; ++i) {
        delete grass[i];
    }
    grass_count = 0;
    replace(pal, static_cast<palette*>(nullptr));
    for (bike_pictures& m : bikes) {
        for (sampled_picture* bike_pictures::*part : ALL_BIKE_PARTS) {
            replace(m.*part, static_cast<sampled_picture*>(nullptr));
        }
    }
    // This is the same picture as bikes[1].head, already released in the loop above, so the
    // pointer is only cleared.
    head2 = nullptr;
    replace(flag, static_cast<sampled_picture*>(nullptr));
    replace(killer, static_cast<frame_list*>(nullptr));
    replace(exit, static_cast<frame_list*>(nullptr));
    for (frame_list*& f : food) {
        replace(f, static_cast<frame_list*>(nullptr));
    }
    replace(frame, static_cast<picture*>(nullptr));
    replace(sky_tiled, static_cast<picture*>(nullptr));
    replace(ground_tiled, static_cast<picture*>(nullptr));
}

// Destructors are noexcept by default, and an internal_error that unwinds would then end in
// std::terminate. The food animations and tiled pictures are not checked: a set may go away before
// any level was prepared.
graphics_set::~graphics_set() noexcept(false) {
    for (int i = 0; i < decoration_count; ++i) {
        if (!decorations[i].data) {
            internal_error("987ty7");
        }
    }
    for (int i = 0; i < mask_count; ++i) {
        if (!masks[i].runs) {
            internal_error("gk7u6tk");
        }
    }
    for (int i = 0; i < texture_count; ++i) {
        if (!textures[i].image) {
            internal_error("6r5uy");
        }
    }
    for (int i = 0; i < grass_count; ++i) {
        if (!grass[i]) {
            internal_error(";oihki");
        }
    }
    if (!pal) {
        internal_error("lgrfile::~lgrfile-ban !pal || !paltomb || !idonegtomb!");
    }
    for (const bike_pictures& m : bikes) {
        for (sampled_picture* bike_pictures::*part : ALL_BIKE_PARTS) {
            if (!(m.*part)) {
                internal_error("deletemkepekstruct-ban ervenytelen valamelyik kiskep!");
            }
        }
    }
    if (!flag || !frame) {
        internal_error("7246426!");
    }
    if (!killer || !exit) {
        internal_error("lgrfile::~lgrfile-ban ervenytelen valamelyik kep!");
    }
    release_all();
}

// ---------------------------------------------------------------------------
// Lookups

namespace {

// Works for any record type with a name field. The first match in array order wins, so of two
// records with the same name the later one is not found.
template <class R>
int find_record(const R* records, int count, const char* name) {
    if (!name || !name[0]) {
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        if (same_name(records[i].name, name)) {
            return i;
        }
    }
    return -1;
}

}  // namespace

int graphics_set::find_picture(const char* name) const {
    return find_record(decorations, decoration_count, name);
}

int graphics_set::find_mask(const char* name) const {
    return find_record(masks, mask_count, name);
}

int graphics_set::find_texture(const char* name) const {
    return find_record(textures, texture_count, name);
}

// ---------------------------------------------------------------------------
// The level's tiled sky and ground

void graphics_set::prepare_level_textures(const char* sky_name, const char* ground_name) {
    // Each job points at the members for its picture, name and period, so one loop body serves
    // both sky and ground.
    struct {
        const char* name;
        char* prepared;
        ::picture** picture;
        int* period;
        const char* missing;
    } const jobs[2] = {
        {sky_name, prepared_sky_name, &sky_tiled, &sky_period, "oijhoe"},
        {ground_name, prepared_ground_name, &ground_tiled, &ground_period, "879grtjoi"}};
    for (const auto& job : jobs) {
        if (!job.name || !job.name[0]) {
            internal_error("ydsgyhi");
        }
        // The picture is tested as well as the name, because release_all clears the picture but
        // leaves the prepared name.
        if (*job.picture && same_name(job.name, job.prepared)) {
            continue;
        }
        const int i = find_texture(job.name);
        if (i < 0) {
            internal_error(job.missing);
        }
        const texture_picture& t = textures[i];
        // For a stretch of 640, w = 100 gives 1 + 739 / 100 = 8 copies, 800 pixels; a stretch
        // starting at 99 ends before 739.
        const int w = t.xsize;
        // The smallest k with (k - 1) * w >= 640.
        const int copies = 1 + (TILED_STRETCH + w - 1) / w;
        odd_rows_while_building odd_rows;
        replace(*job.picture, repeated(t.image, w, copies));
        *job.period = w;
        // Stored last, so the name changes only once the new picture is in place.
        copy_name(job.prepared, job.name);
    }
}
