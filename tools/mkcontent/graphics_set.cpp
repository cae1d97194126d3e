/*
 * Builds one graphics set in memory and then writes it to disk. Pictures are collected in the
 * set's palette group with a dither strength each, fixed colours are reserved, and one quantising
 * step turns the whole group into indexed pictures sharing a palette. Pictures that lie under the
 * time display are adjusted twice: in full colour before quantising, and by palette entry after
 * it. Writing needs a set that has already been built, since it uses the indexed pixels and the
 * finished palette.
 */
#include "graphics_set.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "bike.h"
#include "decorations.h"
#include "legibility.h"
#include "objects.h"
#include "pcx_out.h"
#include "terrain.h"

set_theme meadow_theme() {
    return {"default", set_kind::meadow, 0x5a4026, 0xb8dcf2, 0x101418, 0x808080,
            0xff3030,  0x3070ff,         0xffffff, 0xffe020, 0x000000};
}

set_theme desert_theme() {
    return {"desert", set_kind::desert, 0x9a6434, 0xf4e2b8, 0x2a1a10, 0x808080,
            0xff3030, 0x3070ff,         0xffffff, 0x30d030, 0x000000};
}

set_theme winter_theme() {
    return {"winter", set_kind::winter, 0x46566e, 0xc8def4, 0x101820, 0x808080,
            0xff3030, 0x3070ff,         0xffffff, 0xffe020, 0x000000};
}

namespace {

// The textures and the grass pictures along the ground's edge: what the
// time display is read over, besides the decorations.
bool read_under_digits(const named_picture& p) {
    // The spaces on both sides make this match a whole word inside the line, so a picture whose
    // name merely contains "text" is not taken for a texture.
    bool texture = p.list_line.find(" text ") != std::string::npos;
    bool grass = p.name.rfind("qup_", 0) == 0 || p.name.rfind("qdown_", 0) == 0;
    return texture || grass;
}

}  // namespace

// Expects a fresh set, because the list lines and names are appended to whatever is already there.
// Everything added or reserved has to come before quantize, which settles the palette for all
// pictures together.
void build_graphics_set(graphics_set& set, const set_theme& theme) {
    set.theme = theme;
    palette_group& g = set.group;
    g.set_transparent(SET_TRANSPARENT, rgba{0, 0, 0, 255});
    g.reserve(SET_WHITE, rgba{255, 255, 255, 255});
    add_bike_pictures(g, bike_style_one());
    add_bike_pictures(g, bike_style_two());
    g.add("qflag.pcx", draw_flag(), 0.3f);
    g.add("qkiller.pcx", draw_killer(theme), 0.2f);
    g.add("qexit.pcx", draw_exit(theme), 0.2f);
    for (int k = 1; k <= food_kinds(theme); k++) {
        std::string name = "qfood" + std::to_string(k);
        g.add(name + ".pcx", draw_food(theme, k), 0.2f);
        set.list_lines.push_back(name + " pict 500 u");
    }
    g.add("qframe.pcx", draw_view_frame(theme), 0.3f);
    g.add("qcolors.pcx", draw_colours(theme), 0.0f);
    auto add_listed = [&](std::vector<named_picture> pics) {
        for (named_picture& p : pics) {
            if (read_under_digits(p)) {
                // Done before the picture joins the group, so that the palette is chosen from the
                // moved colours and not from the ones they replace.
                moved_pixels moved = make_readable_under_digits(p.image);
                if (moved.darker + moved.lighter > 0) {
                    std::printf(
                        "%s/%s.pcx: %d of %zu pixels moved darker, %d lighter, for the "
                        "time display\n",
                        theme.name.c_str(), p.name.c_str(), moved.darker, p.image.px.size(),
                        moved.lighter);
                }
                // Noted even when no pixel moved, because quantising can still give such a picture
                // an entry the digits do not read over.
                set.under_digits.push_back(p.name + ".pcx");
            }
            g.add(p.name + ".pcx", std::move(p.image), p.dither);
            set.list_lines.push_back(p.list_line);
        }
    };
    add_listed(draw_textures(theme));
    add_listed(draw_grass(theme));
    add_listed(draw_masks());
    add_listed(draw_decorations(theme));
    // The navigator colours must come out exactly.
    const std::uint32_t nav[] = {theme.nav_ground, theme.nav_sky,   theme.nav_frame,
                                 theme.nav_kept,   theme.nav_bike1, theme.nav_bike2,
                                 theme.nav_exit,   theme.nav_food,  theme.nav_killer};
    int index = 240;
    // The nine colours take entries 240 to 248 in the order of the array. Each is split from
    // 0xRRGGBB: 0x5a4026 becomes 90, 64, 38.
    for (std::uint32_t c : nav) {
        g.reserve(index++, rgba{std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), 255});
    }
    g.quantize();
    // Dithering may still pick an entry that lies between the two sides.
    for (const std::string& name : set.under_digits) {
        group_picture& p = g.picture(name);
        int moved = keep_readable_under_digits(p.indexed, g.palette(), g.transparent_index());
        if (moved > 0) {
            std::printf("%s/%s: %d palette entries the digits do not read over replaced\n",
                        theme.name.c_str(), name.c_str(), moved);
        }
    }
}

// The directory must already exist, as opening the list does not create it. All pictures are
// written with the same palette, fetched once.
void write_graphics_set(graphics_set& set, const std::string& dir) {
    std::vector<unsigned char> pal = set.group.palette6();
    for (group_picture& p : set.group.pictures()) {
        write_pcx(dir + "/" + p.name, p.indexed, pal.data());
    }
    std::ofstream lst(dir + "/pictures.lst", std::ios::binary);
    for (const std::string& line : set.list_lines) {
        lst << line << "\n";
    }
    // A stream that failed to open stays failed through the writes, so this one test covers that
    // case too.
    if (!lst) {
        throw std::runtime_error("cannot write " + dir + "/pictures.lst");
    }
}
