// Graphics sets: loaded from lgr\, their converted pictures checked for the
// structure the renderer relies on, the level textures prepared, and freed.

#include <memory>
#include <string>

#include "entries.h"
#include "harness.h"
#include "image/picture.h"
#include "lgr/graphics_set.h"

namespace torv_fuzz {

namespace {

int read16(const unsigned char* p) {
    return p[0] << 8 | p[1];
}

// Rows of (skip, run, bytes) groups ended by 0xFFFF, within the width.
void check_decoration(const decoration& p) {
    check(p.data && p.xsize > 0 && p.ysize > 0, "lgr: decoration picture without data");
    const unsigned char* d = p.data;
    for (int y = 0; y < p.ysize; ++y) {
        int x = 0;
        for (;;) {
            const int skip = read16(d);
            d += 2;
            if (skip == 0xFFFF) {
                break;
            }
            const int run = read16(d);
            d += 2;
            x += skip + run;
            if (run <= 0 || x > p.xsize) {
                report(std::string("lgr: decoration picture ") + p.name + " runs past its width");
            }
            d += run;
        }
    }
}

// Each row's runs add up to the width and end with a row end.
void check_mask(const mask_picture& m) {
    check(m.runs && m.xsize > 0 && m.ysize > 0, "lgr: mask without runs");
    int pair = 0;
    for (int y = 0; y < m.ysize; ++y) {
        int x = 0;
        for (;;) {
            if (pair >= m.run_count) {
                report(std::string("lgr: mask ") + m.name + " has fewer runs than rows");
            }
            const int length = m.runs[2 * pair];
            const int kind = m.runs[2 * pair + 1];
            ++pair;
            if (kind == MASK_RUN_ROW_END) {
                break;
            }
            x += length;
        }
        if (x != m.xsize) {
            report(std::string("lgr: mask ") + m.name + " row does not cover its width");
        }
    }
    check(pair == m.run_count, "lgr: mask has runs beyond its rows");
}

void check_set(graphics_set& set) {
    for (int i = 0; i < set.decoration_count; ++i) {
        check_decoration(set.decorations[i]);
    }
    for (int i = 0; i < set.mask_count; ++i) {
        check_mask(set.masks[i]);
    }
    check(set.texture_count >= 2, "lgr: fewer than two textures");
    for (int i = 0; i < set.texture_count; ++i) {
        const texture_picture& t = set.textures[i];
        check(t.image && t.xsize > 0 && t.image->get_xsize() >= t.xsize &&
                  t.image->get_xsize() % t.xsize == 0,
              "lgr: texture not widened by whole periods");
    }
    check(set.pal && set.food_kinds >= 1 && set.killer && set.exit && set.flag && set.frame,
          "lgr: a loaded set lacks a part");
    check(set.killer->count() >= 1 && set.exit->count() >= 1, "lgr: an animation without frames");
    // The first texture as sky and the last as ground, then the other way
    // round, as two levels in turn would ask.
    const texture_picture& first = set.textures[0];
    const texture_picture& last = set.textures[set.texture_count - 1];
    set.prepare_level_textures(first.name, last.name);
    set.prepare_level_textures(last.name, first.name);
    check(set.sky_tiled->get_xsize() >= set.sky_period + 640 &&
              set.ground_tiled->get_xsize() >= set.ground_period + 640,
          "lgr: a tiled texture does not hold 640 pixels from every start");
}

void run_lgr(const std::uint8_t* data, std::size_t size) {
    write_file("lgr/fuzz.lgr", data, size);
    std::unique_ptr<graphics_set> set(new graphics_set("fuzz"));
    check_set(*set);
    graphics_set* loaded = set.release();
    if (!completes([&] { delete loaded; })) {
        report(std::string("lgr: a loaded set cannot be freed: ") + last_message());
    }
}

}  // namespace

const target lgr_target = {"lgr", run_lgr, nullptr};

}  // namespace torv_fuzz
