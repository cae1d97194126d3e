/*
 * Reduces a group of pictures to one shared palette with libimagequant and rewrites each picture
 * as palette indices. Reserved colours, the transparent index and the pictures have to be
 * registered before quantize runs; palette6, shown and preview read what it leaves behind. The
 * library numbers its entries as it likes, so quantize builds a table from its numbers to the
 * final positions and passes every pixel through it.
 */
#include "quantize.h"

#include <libimagequant.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

int to6(int v) {
    // Rounds to the nearest step: 128 gives (8064 + 127) / 255 = 32.
    return (v * 63 + 127) / 255;
}
int from6(int v6) {
    // Repeating the top bits at the bottom makes 63 come back as 255 rather than 252; 32 comes
    // back as 130.
    return (v6 << 2) | (v6 >> 4);
}

rgba displayable(rgba c) {
    return {std::uint8_t(from6(to6(c.r))), std::uint8_t(from6(to6(c.g))),
            std::uint8_t(from6(to6(c.b))), c.a};
}

void palette_group::reserve(int index, rgba colour) {
    colour.a = 255;
    // The colour is rounded to a displayable one and made opaque here because quantize later looks
    // for it by exact comparison.
    reserved_.push_back({index, displayable(colour)});
}

void palette_group::set_transparent(int index, rgba shown) {
    transparent_ = index;
    transparent_shown_ = displayable(shown);
}

int palette_group::add(const std::string& name, rgba_image img, float dither) {
    harden_alpha(img);
    group_picture p;
    p.name = name;
    p.rgba = std::move(img);
    p.dither = dither;
    pictures_.push_back(std::move(p));
    return int(pictures_.size()) - 1;
}

// Returns the first match if names repeat. A later add may move the pictures, which makes the
// reference invalid.
group_picture& palette_group::picture(const std::string& name) {
    for (group_picture& p : pictures_) {
        if (p.name == name) {
            return p;
        }
    }
    throw std::runtime_error("no picture " + name);
}

namespace {

bool same(const liq_color& a, const rgba& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

void palette_group::quantize() {
    liq_attr* attr = liq_attr_create();
    liq_set_max_colors(attr, 256);
    liq_set_speed(attr, 4);
    liq_histogram* hist = liq_histogram_create(attr);
    std::vector<liq_image*> images;
    for (group_picture& p : pictures_) {
        for (const rgba& c : p.rgba.px) {
            // With no transparent index set, the remapping below would store -1 as index 255.
            if (c.a == 0 && transparent_ < 0) {
                throw std::runtime_error(p.name +
                                         ": transparent pixels without a transparent index");
            }
        }
        // The library keeps a pointer to these pixels, so pictures_ must stay unchanged until the
        // image is destroyed.
        liq_image* img = liq_image_create_rgba(attr, p.rgba.px.data(), p.rgba.w, p.rgba.h, 0);
        if (!img || liq_histogram_add_image(hist, attr, img) != LIQ_OK) {
            throw std::runtime_error("quantiser refused " + p.name);
        }
        images.push_back(img);
    }
    for (const reserved_entry& r : reserved_) {
        liq_histogram_add_fixed_color(hist, liq_color{r.colour.r, r.colour.g, r.colour.b, 255}, 0);
    }
    if (transparent_ >= 0) {
        // A clear entry of its own gives the transparent index something to be matched with.
        liq_histogram_add_fixed_color(hist, liq_color{0, 0, 0, 0}, 0);
    }
    liq_result* res = nullptr;
    if (liq_histogram_quantize(hist, attr, &res) != LIQ_OK) {
        throw std::runtime_error("quantisation failed");
    }
    const liq_palette* lp = liq_get_palette(res);

    // Where each quantiser entry goes in the final palette.
    int map[256];
    bool taken[256] = {};
    for (int i = 0; i < 256; i++) {
        map[i] = -1;
    }
    for (const reserved_entry& r : reserved_) {
        for (unsigned i = 0; i < lp->count; i++) {
            // An entry that is already placed is passed over, so one entry cannot serve two
            // reserved indices.
            if (map[i] < 0 && same(lp->entries[i], r.colour)) {
                map[i] = r.index;
                taken[r.index] = true;
                break;
            }
        }
        if (!taken[r.index]) {
            throw std::runtime_error("reserved colour lost in quantisation");
        }
    }
    // Stays -1 when there is no clear entry, and then no pixel value can equal it.
    int transparent_source = -1;
    if (transparent_ >= 0) {
        for (unsigned i = 0; i < lp->count; i++) {
            if (lp->entries[i].a == 0) {
                transparent_source = int(i);
                map[i] = transparent_;
                taken[transparent_] = true;
                break;
            }
        }
    }
    // The remaining entries fill the free positions in rising order. If 0 and 1 are taken, the
    // first goes to 2. There are at most 256 entries with one position each, so the search finds a
    // free one.
    int next = 0;
    for (unsigned i = 0; i < lp->count; i++) {
        if (map[i] >= 0) {
            continue;
        }
        while (taken[next]) {
            next++;
        }
        map[i] = next;
        taken[next] = true;
    }
    palette_ = palette256{};
    for (unsigned i = 0; i < lp->count; i++) {
        liq_color c = lp->entries[i];
        palette_.entry[map[i]] = displayable(rgba{c.r, c.g, c.b, 255});
    }
    if (transparent_ >= 0) {
        // Replaces the library's clear black by the colour chosen for the display.
        palette_.entry[transparent_] = transparent_shown_;
        palette_.entry[transparent_].a = 255;
    }

    for (std::size_t k = 0; k < pictures_.size(); k++) {
        group_picture& p = pictures_[k];
        // The result is shared by the group, so the level is set anew before each picture.
        liq_set_dithering_level(res, p.dither);
        p.indexed.w = p.rgba.w;
        p.indexed.h = p.rgba.h;
        p.indexed.px.assign(p.rgba.px.size(), 0);
        if (liq_write_remapped_image(res, images[k], p.indexed.px.data(), p.indexed.px.size()) !=
            LIQ_OK) {
            throw std::runtime_error("remapping failed for " + p.name);
        }
        for (std::size_t i = 0; i < p.indexed.px.size(); i++) {
            int src = p.indexed.px[i];
            // Clearness is judged by the source pixel, not by the entry the library chose. An
            // opaque pixel on the clear entry would become a hole, so that stops the run.
            bool clear = p.rgba.px[i].a == 0;
            if (clear) {
                p.indexed.px[i] = std::uint8_t(transparent_);
            } else if (src == transparent_source) {
                throw std::runtime_error(p.name + ": opaque pixel mapped to the transparent entry");
            } else {
                p.indexed.px[i] = std::uint8_t(map[src]);
            }
        }
        liq_image_destroy(images[k]);
    }
    liq_result_destroy(res);
    liq_histogram_destroy(hist);
    liq_attr_destroy(attr);
}

std::vector<unsigned char> palette_group::palette6() const {
    std::vector<unsigned char> out(768);
    for (int i = 0; i < 256; i++) {
        // The entries already went through the 6-bit rounding, so converting them again loses
        // nothing.
        out[i * 3] = std::uint8_t(to6(palette_.entry[i].r));
        out[i * 3 + 1] = std::uint8_t(to6(palette_.entry[i].g));
        out[i * 3 + 2] = std::uint8_t(to6(palette_.entry[i].b));
    }
    return out;
}

rgba palette_group::shown(int index) const {
    return palette_.entry[index];
}

rgba_image palette_group::preview(const group_picture& p) const {
    return expand(p.indexed, palette_, transparent_);
}
