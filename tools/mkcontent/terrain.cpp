/*
 * Draws the textures, grass strips and masks of a graphics set, each returned with its name, list
 * line and dither strength. Most textures start as noise computed pixel by pixel; if stones, stars
 * or cracks follow, put moves that image onto a canvas, Cairo draws over it and canvas::image
 * reads it back. Colours are chosen as they go in, with dark_tone bounding the dark ones. Fixed
 * seeds make the result repeatable, so adding, removing or reordering a random draw changes all
 * that follows it in the same picture.
 */
#include "terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "paint.h"

namespace {

const colour OUTLINE = hex(0x16161c);

// Rises from 0 at a to 1 at b, level at both ends; a and b must differ. Halfway between them it
// gives 0.5.
double smoothstep(double a, double b, double x) {
    double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

rgba to_rgba(const colour& c) {
    // Clamping comes first, because shading may leave 0..1 and the conversion to a byte would not
    // hold such values. The colour's own alpha is dropped: the pixel is opaque.
    return {std::uint8_t(std::clamp(c.r, 0.0, 1.0) * 255 + 0.5),
            std::uint8_t(std::clamp(c.g, 0.0, 1.0) * 255 + 0.5),
            std::uint8_t(std::clamp(c.b, 0.0, 1.0) * 255 + 0.5), 255};
}

// The callback gets whole pixel coordinates starting at 0, row by row.
rgba_image per_pixel(int w, int h, const std::function<colour(double, double)>& f) {
    rgba_image img(w, h);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            img.at(x, y) = to_rgba(f(x, y));
        }
    }
    return img;
}

// Paints the image into a canvas so that vector details can go on top.
void put(canvas& cv, const rgba_image& img) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.w, img.h);
    unsigned char* d = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < img.h; y++) {
        auto* row = reinterpret_cast<std::uint32_t*>(d + y * stride);
        for (int x = 0; x < img.w; x++) {
            const rgba& p = img.at(x, y);
            // Alpha is forced to full, so the source's alpha is ignored and the colour needs no
            // premultiplying.
            row[x] = 0xFF000000u | (p.r << 16) | (p.g << 8) | p.b;
        }
    }
    // Cairo has to be told that its memory was written directly, or it may paint stale content.
    cairo_surface_mark_dirty(s);
    cairo_set_source_surface(cv.cr(), s, 0, 0);
    cairo_paint(cv.cr());
    // The canvas context still refers to the surface as its source, so only this function's
    // reference ends here.
    cairo_surface_destroy(s);
}

// The digits of the time display are read over every texture, and they
// turn black over a colour with a component of 20 or more (6-bit), white
// otherwise. A texture is therefore drawn on one side of that line in each
// of its parts: a dark part keeps every component at or below DARK_TOP, a
// light part its luminance at or above about 0.19 (shading only lightens
// it, or darkens it a little). make_readable_under_digits catches the few
// pixels that edges and blending still leave between the two.
constexpr double DARK_TOP = 76.0 / 255;

// A dark colour of the hue of c whose largest component is `top` (0..1).
colour dark_tone(const colour& c, double top = DARK_TOP) {
    // One factor for all three components keeps the hue. 0x6e4b2c has 110 as its largest, so the
    // default top of 76 scales it to about 76, 52, 30. On the 6-bit scale 76 becomes 19, just
    // under the limit of 20. Black has no largest component to divide by and must not be passed.
    double largest = std::max({c.r, c.g, c.b});
    double k = top / largest;
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Scattered stones, drawn again one period away so the tile stays seamless.
// They are lit from the top left; `lit` and `shadowed` bound their shading.
void pebbles(canvas& cv, int count, double rmin, double rmax, const colour& c, double lit,
             double shadowed, const colour& shadow, std::uint32_t seed) {
    cairo_t* cr = cv.cr();
    rng r(seed);
    int w = cv.width(), h = cv.height();
    for (int i = 0; i < count; i++) {
        // Position, size and tone are drawn once per stone, outside the copy loops, so that all
        // nine copies are identical.
        double x = r.uniform(0, w), y = r.uniform(0, h);
        double rx = r.uniform(rmin, rmax), ry = rx * r.uniform(0.55, 0.85);
        double tone = r.uniform(-0.08, 0.08);
        // A stone at x = 254 on a tile 256 wide is cut off at the right edge; its copy at x = -2
        // supplies the missing part on the left.
        for (int dy = -1; dy <= 1; dy++) {
            for (int dx = -1; dx <= 1; dx++) {
                double cx = x + dx * w, cy = y + dy * h;
                // The shadow is the same ellipse moved slightly right and down, and must be
                // painted before the stone that covers most of it.
                ellipse_path(cr, cx + rx * 0.1, cy + ry * 0.3, rx, ry);
                set_colour(cr, shadow);
                cairo_fill(cr);
                ellipse_path(cr, cx, cy, rx, ry);
                // The gradient's centre sits up and left of the stone's. tone shifts both ends
                // alike, by at most 0.08, so the stones differ in brightness but not in contrast.
                set_radial(cr, cx - rx * 0.3, cy - ry * 0.4, rx * 1.4, shade(c, lit + tone),
                           shade(c, shadowed + tone));
                cairo_fill(cr);
            }
        }
    }
}

rgba_image sky_texture(const colour& top, const colour& bottom, const colour& cloud,
                       double cloudiness, std::uint32_t seed) {
    return per_pixel(640, 480, [=](double x, double y) {
        double t = y / 479.0;
        colour c = mix(top, bottom, std::pow(t, 0.9));
        // Eight cells of 80 pixels make 640, so the left and right edges join. The vertical period
        // of 1000 cells is far more than the 9.6 cells in the picture, so the clouds do not repeat
        // downwards.
        double n = fbm(x / 80.0, y / 50.0, 8, 1000, 5, seed);
        // Keeps the clouds to a belt: full strength for t from 0.275 to 0.425, nearly nothing at
        // the top row and none from t = 0.725 down to the horizon.
        double band = 1.0 - smoothstep(0.15, 0.75, std::fabs(t - 0.35) * 2);
        // With cloudiness 0.42, noise below 0.58 is clear sky and noise above 0.76 is full cloud,
        // with a soft edge between.
        double d = smoothstep(1.0 - cloudiness, 1.0 - cloudiness + 0.18, n) * band;
        // A second, finer noise varies the cloud's brightness. On the first rows y - 6 is
        // negative, which noise2 wraps correctly.
        double lit = fbm(x / 40.0, (y - 6) / 25.0, 16, 1000, 3, seed + 7);
        colour cl = mix(shade(cloud, -0.12), cloud, lit);
        return mix(c, cl, d * 0.92);
    });
}

// A dark sky: every colour but the stars' and the moon's stays dark.
rgba_image night_texture(std::uint32_t seed) {
    canvas cv(640, 480);
    // All three colours lie below the dark limit, and mixing them cannot exceed the brightest, so
    // the clouds stay dark too.
    put(cv, sky_texture(hex(0x040820), dark_tone(hex(0x2c3e74), 74.0 / 255),
                        dark_tone(hex(0x58648a), 70.0 / 255), 0.25, seed));
    rng r(seed);
    cairo_t* cr = cv.cr();
    for (int i = 0; i < 260; i++) {
        // Stars stop at row 400, leaving the lowest 80 rows of sky empty.
        double x = r.uniform(0, 640), y = r.uniform(0, 400);
        double s = r.uniform(0.6, 1.4);
        ellipse_path(cr, x, y, s, s);
        set_colour(cr, mix(hex(0xffffff), hex(0xffe7a0), r.uniform(0, 1)));
        cairo_fill(cr);
    }
    ellipse_path(cr, 470, 90, 30, 30);
    // The gradient starts 8 pixels left of and above the moon's centre, so its lower right rim is
    // the darkest part.
    set_radial(cr, 462, 82, 40, hex(0xfffbe8), hex(0xd9d2b0));
    cairo_fill(cr);
    return cv.image();
}

// Soil: value noise that only darkens the base, fine grain, and stones.
rgba_image earth_texture(const colour& base, double depth, const colour& stone, double stone_lit,
                         double stone_shadowed, const colour& shadow, std::uint32_t seed) {
    canvas cv(256, 256);
    put(cv, per_pixel(256, 256, [=](double x, double y) {
            // Both noises span exactly 256 pixels, 8 cells of 32 and 32 cells of 8, so the soil
            // tiles in both directions.
            double n = fbm(x / 32.0, y / 32.0, 8, 8, 5, seed);
            double m = fbm(x / 8.0, y / 8.0, 32, 32, 2, seed + 3);
            // Clamped at zero so that the noise can only darken. A base at the dark limit
            // therefore stays within it. With n and m both 0.5 the result is 0.25, which at depth
            // 0.45 darkens by about 0.11.
            double darker = std::clamp((1 - n) * 0.75 + (1 - m) * 0.25 - 0.25, 0.0, 1.0);
            return shade(base, -darker * depth);
        }));
    pebbles(cv, 34, 3, 9, stone, stone_lit, stone_shadowed, shadow, seed + 11);
    return cv.image();
}

// Light stones of irregular size packed in dark mortar.
rgba_image rock_texture(const colour& base, const colour& mortar, std::uint32_t seed) {
    canvas cv(256, 256);
    put(cv, per_pixel(256, 256, [=](double x, double y) {
            double n = fbm(x / 16.0, y / 16.0, 16, 16, 3, seed);
            // The factor is zero or negative, so mortar given as a dark tone does not get lighter.
            return shade(mortar, -0.3 * n);
        }));
    cairo_t* cr = cv.cr();
    rng r(seed);
    int rows = 6;
    for (int row = 0; row < rows; row++) {
        double y0 = row * 256.0 / rows;
        // Each row starts at its own offset, so the upright joints of neighbouring rows do not
        // line up.
        double x = r.uniform(0, 30);
        double start = x;
        while (x < start + 256) {
            double w = r.uniform(30, 64);
            // The last stone takes all the remaining width once less than 20 would be left after
            // it. With start 10, x 200 and w 50 the stone would end at 250, past 246, so it is
            // widened to 66 and ends at 266. This also keeps slivers narrower than 20 out of the
            // row.
            if (x + w > start + 256 - 20)
                w = start + 256 - x;
            double tone = r.uniform(-0.06, 0.06);
            // A row may begin up to 30 pixels in and so end beyond 256; the copies one period to
            // either side fill the gap at the start and complete the stone cut at the end.
            for (int wrap = -1; wrap <= 1; wrap++) {
                double cx = x + wrap * 256;
                rounded_rect(cr, cx + 2, y0 + 2, w - 4, 256.0 / rows - 4, 9);
                set_linear(cr, 0, y0, shade(base, 0.3 + tone), 0, y0 + 40,
                           shade(base, -0.1 + tone));
                cairo_fill(cr);
            }
            x += w;
        }
    }
    return cv.image();
}

rgba_image brick_texture(const colour& brick, const colour& mortar) {
    canvas cv(128, 128);
    cairo_t* cr = cv.cr();
    cairo_rectangle(cr, 0, 0, 128, 128);
    set_colour(cr, mortar);
    cairo_fill(cr);
    rng r(77);
    for (int row = 0; row < 8; row++) {
        // Odd rows are moved right by half a brick, so column -1 is needed to cover their first 16
        // pixels.
        for (int col = -1; col < 4; col++) {
            double x = col * 32 + (row % 2) * 16, y = row * 16;
            double tone = r.uniform(-0.06, 0.06);
            // A brick of 29 by 13 in a cell of 32 by 16 leaves 3 pixels of mortar between
            // neighbours.
            rounded_rect(cr, x + 1.5, y + 1.5, 29, 13, 2);
            set_linear(cr, 0, y, shade(brick, 0.2 + tone), 0, y + 14, shade(brick, -0.08 + tone));
            cairo_fill(cr);
        }
    }
    return cv.image();
}

// Light planks with dark joints.
rgba_image wood_texture(const colour& wood) {
    colour joint = dark_tone(shade(wood, -0.4), 60.0 / 255);
    return per_pixel(256, 64, [=](double x, double y) {
        double plank = std::fmod(y, 16.0);
        // Cells 64 pixels long and 3 high stretch the noise into grain that runs along the planks.
        double grain = fbm(x / 64.0, y / 3.0, 4, 64, 4, 555);
        colour c = shade(wood, (grain - 0.5) * 0.3);
        // In each plank of 16 rows, rows 0 and 1 are the joint and row 15 is a slightly darker
        // lower edge. The joint replaces the grain altogether, which keeps it evenly dark.
        if (plank < 1.5)
            c = joint;
        if (plank > 14.5)
            c = shade(c, -0.08);
        return c;
    });
}

rgba_image grass_texture(const colour& base, std::uint32_t seed) {
    return per_pixel(256, 128, [=](double x, double y) {
        // Cells 3 wide and 24 high stretch the noise into upright blades, while the second noise
        // lays broad lighter and darker patches over them.
        double blades = fbm(x / 3.0, y / 24.0, 86, 6, 3, seed);
        double patches = fbm(x / 32.0, y / 32.0, 8, 4, 3, seed + 1);
        colour c = shade(base, (blades - 0.5) * 0.4);
        return shade(c, (patches - 0.5) * 0.16);
    });
}

rgba_image sand_texture(const colour& base, std::uint32_t seed) {
    return per_pixel(256, 256, [=](double x, double y) {
        // One ripple every 16 rows gives 16 ripples in the tile, so top and bottom meet. The noise
        // shifts each by up to 6 rows and repeats over the tile itself, so the bends meet as well.
        double ripples = std::sin((y + 6 * fbm(x / 32.0, y / 32.0, 8, 8, 3, seed)) * 2 * M_PI / 16);
        // The hash is taken straight from the pixel position, giving each pixel its own unblended
        // grain.
        double grain = hash01(unsigned(x), unsigned(y), seed);
        colour c = shade(base, ripples * 0.08 + (grain - 0.5) * 0.12);
        return c;
    });
}

// Frozen soil: dark stones in dark earth, and a few glints of frost.
rgba_image frozen_earth_texture(const colour& base, std::uint32_t seed) {
    canvas cv(256, 256);
    put(cv, earth_texture(base, 0.45, dark_tone(hex(0x6a7484), 74.0 / 255), 0.0, -0.45,
                          hex(0x000000, 0.35), seed));
    // The glints go through pebbles too, with a fully clear shadow colour so that they cast none.
    pebbles(cv, 12, 1.2, 2.6, hex(0xdce8f4), 0.2, 0.0, hex(0x000000, 0.0), seed + 21);
    return cv.image();
}

// Snow: soft drifts shaded blue in their hollows, and glints.
rgba_image snow_texture(const colour& lit, const colour& hollow, std::uint32_t seed) {
    rgba_image img = per_pixel(256, 256, [=](double x, double y) {
        double drift = fbm(x / 48.0, y / 20.0, 5, 13, 4, seed);
        double fine = fbm(x / 6.0, y / 6.0, 43, 43, 2, seed + 1);
        // Drift values above 0.62 are lit snow, apart from what the fine noise adds; lower values
        // sink towards the hollow colour. A drift of 0.5 with fine at 0.5 gives 0.19.
        double shadow = std::clamp((0.62 - drift) * 1.6 + (fine - 0.5) * 0.25, 0.0, 1.0);
        return mix(lit, hollow, shadow);
    });
    rng r(seed + 2);
    for (int i = 0; i < 90; i++) {
        // One draw after another, so that every compiler takes them in the same order.
        int y = r.below(256);
        int x = r.below(256);
        img.at(x, y) = rgba{255, 255, 255, 255};
    }
    return img;
}

// Ice: pale glassy blue with streaks and a few dark cracks.
rgba_image ice_texture(std::uint32_t seed) {
    canvas cv(256, 256);
    put(cv, per_pixel(256, 256, [=](double x, double y) {
            // Adding 0.4 of x to y tilts the streaks, which are long in x and only 6 rows high.
            double streak = fbm(x / 64.0, (y + x * 0.4) / 6.0, 4, 43, 3, seed);
            colour c = mix(hex(0xbfe4f2), hex(0x8cc4de), std::clamp(streak * 1.2 - 0.2, 0.0, 1.0));
            // Where the streak noise passes 0.7 the ice turns nearly white, fully so from 0.85.
            return mix(c, hex(0xf2fbff), smoothstep(0.7, 0.85, streak));
        }));
    cairo_t* cr = cv.cr();
    rng r(seed + 5);
    cairo_set_line_width(cr, 1.2);
    set_colour(cr, hex(0x6aa4c4));
    for (int i = 0; i < 9; i++) {
        double x = r.uniform(0, 256), y = r.uniform(0, 256);
        for (int wrap = -1; wrap <= 1; wrap++) {
            cairo_move_to(cr, x + wrap * 256, y);
            double cx = x + wrap * 256, cy = y;
            for (int k = 0; k < 4; k++) {
                // Each of the four steps goes down by 4 to 14 pixels and sideways by at most 14,
                // so a crack runs mainly downwards.
                cx += r.uniform(-14, 14);
                cy += r.uniform(4, 14);
                cairo_line_to(cr, cx, cy);
            }
            cairo_stroke(cr);
        }
    }
    return cv.image();
}

// A dark winter night with a faint green curtain of light and stars.
rgba_image aurora_night_texture(std::uint32_t seed) {
    // At most 72 for the curtain and 64 for the sky: blending the two stays under the dark limit.
    colour curtain = dark_tone(hex(0x3aa878), 72.0 / 255);
    rgba_image sky = per_pixel(640, 480, [=](double x, double y) {
        double t = y / 479.0;
        colour c = mix(hex(0x030818), dark_tone(hex(0x24385e), 64.0 / 255), std::pow(t, 0.8));
        // The middle of the curtain swings around row 150. The two waves make 2 and 5 whole cycles
        // over the 640 columns, so the curtain meets itself at the side edges.
        double centre = 150 + 45 * std::sin(x / 640.0 * 2 * M_PI * 2) +
                        20 * std::sin(x / 640.0 * 2 * M_PI * 5 + 1);
        // Brightness fades to both sides of the middle; 42 rows away it is down to about 0.37.
        double across = std::exp(-std::pow((y - centre) / 42.0, 2));
        // With y held at 0 the noise varies by column alone, which gives upright rays. 128 cells
        // of 5 pixels fill the width exactly.
        double rays = fbm(x / 5.0, 0, 128, 1, 3, seed);
        return mix(c, curtain, across * (0.35 + 0.65 * rays) * 0.9);
    });
    canvas cv(640, 480);
    put(cv, sky);
    rng r(seed);
    cairo_t* cr = cv.cr();
    for (int i = 0; i < 220; i++) {
        double x = r.uniform(0, 640), y = r.uniform(0, 420);
        double s = r.uniform(0.6, 1.3);
        ellipse_path(cr, x, y, s, s);
        set_colour(cr, mix(hex(0xffffff), hex(0xcfe8ff), r.uniform(0, 1)));
        cairo_fill(cr);
    }
    return cv.image();
}

named_picture texture(const std::string& name, rgba_image img, int distance, char clip,
                      float dither = 0.8f) {
    char line[80];
    // The name is padded to eight characters to line up the columns: qgrass with 450 and G gives
    // "qgrass   text 450 G". Anything beyond 79 characters would be cut off.
    std::snprintf(line, sizeof line, "%-8s text %d %c", name.c_str(), distance, clip);
    return {name, std::move(img), line, dither};
}

}  // namespace

namespace {

// Textures built on seeded noise get a different seed each, so that two of them do not show the
// same pattern. Brick and wood carry fixed seeds inside their functions and differ between sets by
// colour alone.
std::vector<named_picture> meadow_textures() {
    std::vector<named_picture> out;
    out.push_back(texture("sky", sky_texture(hex(0x3a7ad8), hex(0xcde9f8), hex(0xffffff), 0.42, 1),
                          800, 'S'));
    out.push_back(texture("dusk", sky_texture(hex(0x8a70b4), hex(0xffb36a), hex(0xffd8bc), 0.35, 2),
                          800, 'S'));
    out.push_back(texture("night", night_texture(3), 800, 'S'));
    // Dark soils with pale stones: white digits over the soil, black over a stone.
    out.push_back(texture("ground",
                          earth_texture(dark_tone(hex(0x6e4b2c)), 0.45, hex(0xb4a894), 0.35, -0.05,
                                        hex(0x000000, 0.3), 4),
                          700, 'G'));
    // The stone colour is light and the mortar is held at 66, so the two fall on opposite sides of
    // the digit limit.
    out.push_back(texture(
        "stone", rock_texture(hex(0xaeb1b8), dark_tone(hex(0x5a5c62), 66.0 / 255), 5), 500, 'U'));
    out.push_back(texture("dirt",
                          earth_texture(dark_tone(hex(0x4e3f34), 70.0 / 255), 0.5, hex(0x9c968c),
                                        0.4, 0.0, hex(0x000000, 0.3), 6),
                          700, 'G'));
    out.push_back(texture(
        "brick", brick_texture(hex(0xcc6a4a), dark_tone(hex(0x5a4a40), 64.0 / 255)), 500, 'U'));
    out.push_back(texture("wood", wood_texture(hex(0xcc9a5e)), 500, 'U'));
    out.push_back(texture("qgrass", grass_texture(hex(0x62b43a), 8), 450, 'G'));
    return out;
}

// The ground here is on the light side. Its depth of 0.22 limits the noise to about a sixth of
// darkening, so the base's red of 204 falls no lower than about 170 before the stones and their
// shadows are added.
std::vector<named_picture> desert_textures() {
    std::vector<named_picture> out;
    out.push_back(texture("sky", sky_texture(hex(0x4f8fd8), hex(0xf6e6c0), hex(0xfff8ee), 0.3, 11),
                          800, 'S'));
    out.push_back(texture(
        "dusk", sky_texture(hex(0xa86aae), hex(0xff9a40), hex(0xffc890), 0.38, 12), 800, 'S'));
    out.push_back(texture("night", night_texture(13), 800, 'S'));
    // Pale baked earth: black digits over all of it.
    out.push_back(texture(
        "ground",
        earth_texture(hex(0xcc9458), 0.22, hex(0xe4c498), 0.3, 0.0, hex(0x6a4420, 0.18), 14), 700,
        'G'));
    out.push_back(texture(
        "stone", rock_texture(hex(0xd4825a), dark_tone(hex(0x6a3a22), 70.0 / 255), 15), 500, 'U'));
    out.push_back(texture("sand", sand_texture(hex(0xe2c27e), 16), 700, 'G'));
    out.push_back(texture(
        "brick", brick_texture(hex(0xd8ac74), dark_tone(hex(0x8a6a48), 64.0 / 255)), 500, 'U'));
    out.push_back(texture("wood", wood_texture(hex(0xc4925a)), 500, 'U'));
    // Sand takes the place of grass under the same name, so the sets share the name qgrass
    // whatever it looks like.
    out.push_back(texture("qgrass", sand_texture(hex(0xd8b468), 18), 450, 'G'));
    return out;
}

// Winter: dark frozen earth under caps of snow, snowfields where the other
// sets have sand, ice-cold stone.
std::vector<named_picture> winter_textures() {
    std::vector<named_picture> out;
    out.push_back(texture("sky", sky_texture(hex(0x4a80d0), hex(0xb4d2f0), hex(0xf6faff), 0.36, 21),
                          800, 'S'));
    out.push_back(texture("dusk", sky_texture(hex(0x9a88c8), hex(0xf8b8a8), hex(0xffe4dc), 0.3, 22),
                          800, 'S'));
    // Winter uses its own night sky instead of night_texture.
    out.push_back(texture("night", aurora_night_texture(23), 800, 'S'));
    out.push_back(texture("ground", frozen_earth_texture(dark_tone(hex(0x544a52)), 24), 700, 'G'));
    out.push_back(texture(
        "stone", rock_texture(hex(0xb4c4d4), dark_tone(hex(0x3c4a5c), 64.0 / 255), 25), 500, 'U'));
    out.push_back(
        texture("dirt", frozen_earth_texture(dark_tone(hex(0x3a3e48), 66.0 / 255), 26), 700, 'G'));
    out.push_back(texture("sand", snow_texture(hex(0xe8f0fa), hex(0xa4bcdc), 27), 700, 'G'));
    out.push_back(texture(
        "brick", brick_texture(hex(0xb46856), dark_tone(hex(0x4a4450), 62.0 / 255)), 500, 'U'));
    out.push_back(texture("wood", wood_texture(hex(0xbca88e)), 500, 'U'));
    out.push_back(texture("ice", ice_texture(28), 500, 'U'));
    out.push_back(texture("qgrass", snow_texture(hex(0xf6faff), hex(0xbcd0ea), 29), 450, 'G'));
    return out;
}

}  // namespace

std::vector<named_picture> draw_textures(const set_theme& t) {
    switch (t.kind) {
        case set_kind::meadow:
            return meadow_textures();
        case set_kind::desert:
            return desert_textures();
        // Any kind other than the two above is drawn as winter, so a new kind needs its own case
        // to look different.
        default:
            return winter_textures();
    }
}

namespace {

// One grass picture: a band along the grass line with a ragged lower edge.
// Its line runs from row (h - 21) at the left to row 20 at the right when
// rising, the other way when falling.
rgba_image grass_piece(int w, int dy, bool up, const set_theme& t, std::uint32_t seed) {
    // Leaves 20 rows above the higher end of the line and 20 below the lower end. With dy = 12 the
    // height is 53, and a rising line goes from row 32 to row 20.
    int h = 41 + dy;
    canvas cv(w, h);
    cairo_t* cr = cv.cr();
    bool desert = t.kind == set_kind::desert;
    bool winter = t.kind == set_kind::winter;
    // Turf, a crust of sand, or a cap of snow.
    colour top = desert ? hex(0xd8b468) : winter ? hex(0xf8fbff) : hex(0x4f9a2c);
    colour deep = desert ? hex(0x9a6a34) : winter ? hex(0xb0c8e6) : hex(0x2c6a18);
    colour rim = desert ? hex(0x6a4420) : winter ? hex(0x5e7ca8) : hex(0x1e3a10);
    double l0 = up ? h - 21 : 20, l1 = up ? 20 : h - 21;
    auto line = [&](double x) { return l0 + (l1 - l0) * x / w; };
    // Lower edge: wavy, with tufts; the same at both ends so pieces join.
    std::vector<pt> lower;
    // Points are 2 pixels apart, so the one at x has index x / 2; the icicles below rely on this.
    for (int x = 0; x <= w; x += 2) {
        double phase = 2 * M_PI * x / w;
        double depth = winter ? 13 : 9;  // snow lies thicker than turf
        // One full wave per 32 pixels, so the sine is zero at both ends. The random part is
        // switched off within 2 pixels of the ends. The edge thus leaves each side at exactly the
        // same depth, whatever the seed or width.
        double d = depth + 3 * std::sin(phase * (w / 32)) +
                   2.5 * (hash01(unsigned(x), 1, seed) - 0.5) * (x > 2 && x < w - 2);
        lower.push_back({double(x), line(x) + d});
    }
    // The turf begins 2 rows above the line. Its upper edge goes left to right and the lower edge
    // is then followed backwards, which keeps the outline from crossing itself.
    cairo_move_to(cr, 0, line(0) - 2);
    cairo_line_to(cr, w, line(w) - 2);
    for (auto it = lower.rbegin(); it != lower.rend(); ++it) {
        cairo_line_to(cr, it->x, it->y);
    }
    cairo_close_path(cr);
    // The gradient is vertical and placed around the line's middle height. Beyond its ends the
    // colours continue unchanged, so the high end of a steep piece is all top colour and the low
    // end all deep colour.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, (l0 + l1) / 2 - 2, 0, (l0 + l1) / 2 + 12);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, deep.r, deep.g, deep.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Dark rim along the lower edge.
    for (std::size_t i = 0; i < lower.size(); i++) {
        if (i == 0) {
            cairo_move_to(cr, lower[i].x, lower[i].y);
        } else {
            cairo_line_to(cr, lower[i].x, lower[i].y);
        }
    }
    set_colour(cr, rim);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    rng r(seed);
    if (winter) {
        // Icicles hanging from the snow.
        for (int x = 3; x < w - 5; x += 5) {
            // Leaves out a little under half of the places, so the icicles hang at uneven
            // distances.
            if (r.uniform(0, 1) < 0.45) {
                continue;
            }
            // Starts a pixel inside the snow so that no gap shows. For x = 3 the index is 1, the
            // edge point at x = 2.
            double y = lower[std::size_t(x / 2)].y - 1;
            double len = r.uniform(3, 8), half = r.uniform(1.4, 2.4);
            polygon(cr, {{x - half, y}, {x + half, y}, {x + 0.3, y + len}});
            fill_stroke(cr, hex(0xd8f0fc), rim, 1);
        }
        rgba_image img = cv.image();
        // Cairo's soft edges leave partly clear pixels; hardening makes each pixel either opaque
        // or clear before the corner is cleared.
        harden_alpha(img);
        img.at(0, 0) = rgba{};
        return img;
    }
    // Blades hanging from the turf.
    set_colour(cr, desert ? hex(0xb89050) : hex(0x3c8422));
    cairo_set_line_width(cr, 1.5);
    for (int x = 3; x < w - 3; x += 4) {
        // Blades start 1 to 5 rows below the line and are 3 to 6 long, so they end at most 11 rows
        // below it and some reach over the rim.
        double y = line(x) + r.uniform(1, 5);
        cairo_move_to(cr, x, y);
        // One draw after another: the order of a call's arguments is the
        // compiler's, and the picture must not depend on it.
        const double drop = r.uniform(3, 6);
        const double lean = r.uniform(-1.5, 1.5);
        cairo_line_to(cr, x + lean, y + drop);
        cairo_stroke(cr);
    }
    rgba_image img = cv.image();
    harden_alpha(img);
    // The picture's pixel (0, 0) is its transparent colour.
    img.at(0, 0) = rgba{};
    return img;
}

}  // namespace

// Makes 24 pictures from 13 shapes: the two flat ones once, the other eleven both rising and
// falling.
std::vector<named_picture> draw_grass(const set_theme& t) {
    std::vector<named_picture> out;
    struct piece {
        int w, dy;
    };
    // Width and height difference of each shape. The position in this table becomes the number in
    // the picture's name and part of its seed, so inserting a row renames and redraws those after
    // it.
    const piece pieces[] = {{64, 0},  {32, 0}, {32, 3},  {32, 7},  {32, 12}, {32, 18}, {32, 26},
                            {32, 36}, {64, 5}, {64, 12}, {64, 22}, {64, 34}, {64, 48}};
    int n = 0;
    for (const piece& p : pieces) {
        for (int up = 1; up >= 0; up--) {
            // A flat piece would look the same in both directions, so it exists as qup alone.
            if (p.dy == 0 && up == 0) {
                continue;
            }
            char name[16];
            std::snprintf(name, sizeof name, up ? "qup_%02d" : "qdown_%02d", n);
            named_picture np;
            np.name = name;
            np.image = grass_piece(p.w, p.dy, up, t, 900 + n);
            np.list_line = std::string(name) + " pict 600 g";
            np.dither = 0.2f;
            out.push_back(std::move(np));
        }
        // Counts shapes, not pictures: the third shape gives both qup_02 and qdown_02, drawn with
        // the same seed.
        n++;
    }
    return out;
}

std::vector<named_picture> draw_masks() {
    std::vector<named_picture> out;
    // The shape function just builds a path, which is then filled with white; everything outside
    // it stays clear. Edge pixels keep their partial alpha here, as the image is not hardened.
    auto mask = [&](const std::string& name, int w, int h, auto shape) {
        canvas cv(w, h);
        shape(cv.cr());
        set_colour(cv.cr(), hex(0xffffff));
        cairo_fill(cv.cr());
        rgba_image img = cv.image();
        img.at(0, 0) = rgba{};
        out.push_back({name, std::move(img), name + " mask", 0.0f});
    };
    mask("mcircle", 96, 96, [](cairo_t* cr) { ellipse_path(cr, 48, 48, 47, 47); });
    mask("mhill", 240, 100, [](cairo_t* cr) {
        // The curve starts and ends on the bottom edge, so closing it draws the hill's flat base.
        smooth_open(cr, {{0, 100}, {40, 60}, {110, 6}, {170, 24}, {240, 100}});
        cairo_close_path(cr);
    });
    mask("mblob", 140, 100, [](cairo_t* cr) {
        smooth_closed(cr, {{10, 70}, {20, 30}, {60, 6}, {110, 14}, {134, 50}, {120, 92}, {60, 98}});
    });
    mask("mplank", 180, 32, [](cairo_t* cr) { rounded_rect(cr, 1, 1, 178, 30, 8); });
    return out;
}
