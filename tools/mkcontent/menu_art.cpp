/*
 * Paints the menu's background tiles, the turning helmet and the title picture in full colour; no
 * palette is involved here. The tiles and the helmet are computed pixel by pixel, the tiles from a
 * height function whose slopes are turned into light, the helmet from a sphere sampled 16 times
 * per pixel. The title picture is drawn on separate 640 by 480 layers, which are stacked from back
 * to front while each text is checked against the pictures before it goes on.
 */
#include "menu_art.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "bike.h"
#include "bike_view.h"
#include "paint.h"

namespace {

const colour OUTLINE = hex(0x0c0c14);

// Round studs in a staggered tread, repeating every MENU_TILE pixels.
double tread_height(double x, double y) {
    double best = 0;
    for (int row = 0; row < 4; row++) {
        for (int col = 0; col < 4; col++) {
            double cx = col * 32 + (row % 2) * 16 + 8, cy = row * 32 + 16;
            // std::remainder gives the shortest way round the tile, from -64 to 64, so a stud near
            // one border also raises the pixels at the opposite one and copies of the tile join
            // without a seam. For example, x 127 and a stud at 8 give 119 - 128 = -9.
            double dx = std::remainder(x - cx, double(MENU_TILE));
            double dy = std::remainder(y - cy, double(MENU_TILE));
            double d = std::sqrt(dx * dx + dy * dy);
            // A stud is flat at 1 up to 8 pixels from its centre and falls evenly to 0 at 11
            // pixels.
            best = std::max(best, std::clamp((11.0 - d) / 3.0, 0.0, 1.0));
        }
    }
    double grain = fbm(x / 16.0, y / 16.0, 8, 8, 3, 4242);
    return best * 0.8 + grain * 0.25;
}

}  // namespace

rgba_image draw_menu_tile(int pattern) {
    // Both patterns stay dark, so that the pale menu texts stand out from
    // every colour of them; the studs differ only a little in light.
    colour low = pattern == 1 ? hex(0x0e1428) : hex(0x401408);
    // Any pattern number but 1 gets the second set of colours; nothing is rejected.
    colour mid = pattern == 1 ? hex(0x141e3a) : hex(0x70280e);
    colour high = pattern == 1 ? hex(0x202e52) : hex(MENU_BALL_LIT);
    rgba_image img(MENU_TILE, MENU_TILE);
    for (int y = 0; y < MENU_TILE; y++) {
        for (int x = 0; x < MENU_TILE; x++) {
            double h = tread_height(x, y);
            double dx = tread_height(x + 1, y) - tread_height(x - 1, y);
            double dy = tread_height(x, y + 1) - tread_height(x, y - 1);
            // Level ground gives 0.5. Grain aside, a stud's flank changes the height by 0.8 * 2 /
            // 3 = 0.53 between the two pixels compared, enough to clamp the light to 0 where the
            // height rises to the right or downwards and to 1 where it falls. The studs therefore
            // look lit from the lower right.
            double light = std::clamp(0.5 - (dx + dy) * 1.6, 0.0, 1.0);
            colour c = h > 0.45 ? mix(mid, high, light) : mix(low, mid, light * 0.8);
            c = mix(c, low, (1 - h) * 0.25);
            img.at(x, y) = rgba{std::uint8_t(c.r * 255), std::uint8_t(c.g * 255),
                                std::uint8_t(c.b * 255), 255};
        }
    }
    return img;
}

rgba_image draw_helmet_strip() {
    rgba_image img(40 * HELMET_FRAMES, 40);
    const double R = 16.5, cx = 20, cy = 21;
    const int ss = 4;
    colour shell = hex(0xd42a32), stripe = hex(0xf4f4f0), visor = hex(0x1a2a40);
    for (int f = 0; f < HELMET_FRAMES; f++) {
        // Frame 0 faces the viewer and frame 8, a quarter turn on, faces right. The last frame
        // stops one step short of a full turn, so the strip can loop.
        double yaw = 2 * M_PI * f / HELMET_FRAMES;
        for (int py = 0; py < 40; py++) {
            for (int px = 0; px < 40; px++) {
                double r = 0, g = 0, b = 0, cover = 0;
                for (int sy = 0; sy < ss; sy++) {
                    for (int sx = 0; sx < ss; sx++) {
                        double x = (px + (sx + 0.5) / ss - cx) / R;
                        double y = -(py + (sy + 0.5) / ss - cy) / R;
                        // The sample is a point on a unit sphere seen from the front, and zz is
                        // its squared depth, which is not positive outside the sphere's outline.
                        // The ball is also cut off flat below y = -0.62.
                        double zz = 1 - x * x - y * y;
                        if (zz <= 0 || y < -0.62) {
                            continue;
                        }
                        double z = std::sqrt(zz);
                        // Into helmet coordinates (turning about the vertical axis).
                        double hx = x * std::cos(yaw) - z * std::sin(yaw);
                        double hz = x * std::sin(yaw) + z * std::cos(yaw);
                        double hy = y;
                        colour c = shell;
                        // The angle from the middle of the face, so the visor spans about 54
                        // degrees to either side. It is tested before the stripe, which would
                        // otherwise run across it; the stripe has no test of hz and so goes over
                        // the back as well.
                        double front = std::atan2(hx, hz);
                        if (std::fabs(front) < 0.95 && hy > -0.35 && hy < 0.18) {
                            c = visor;
                        } else if (std::fabs(hx) < 0.2 && hy > -0.1) {
                            c = stripe;
                        }
                        if (y < -0.52) {
                            c = hex(0x202028);  // rim
                        }
                        // The light uses x, y and z of the view, not the turned hx and hz, so it
                        // stays at the upper left while the helmet rotates under it.
                        double lambert = std::max(0.0, -0.45 * x + 0.55 * y + 0.7 * z);
                        double highlight =
                            std::pow(std::max(0.0, -0.35 * x + 0.45 * y + 0.82 * z), 30);
                        double k = 0.35 + 0.75 * lambert;
                        double edge = z < 0.18 ? 0.35 : 1.0;  // dark contour
                        r += std::min(1.0, c.r * k * edge + highlight * 0.8);
                        g += std::min(1.0, c.g * k * edge + highlight * 0.8);
                        b += std::min(1.0, c.b * k * edge + highlight * 0.8);
                        cover += 1;
                    }
                }
                rgba& out = img.at(f * 40 + px, py);
                // The colour is averaged over the samples that hit, not over all 16, so border
                // pixels keep their full colour and only their alpha drops: 8 hits give an alpha
                // of 127.
                if (cover > 0) {
                    out =
                        rgba{std::uint8_t(r / cover * 255), std::uint8_t(g / cover * 255),
                             std::uint8_t(b / cover * 255), std::uint8_t(cover / (ss * ss) * 255)};
                }
            }
        }
    }
    return img;
}

namespace {

// Pixels of a that lie within `margin` pixels of a pixel of b (both opaque
// where alpha is not 0).
int pixels_near(const rgba_image& a, const rgba_image& b, int margin) {
    int n = 0;
    for (int y = 0; y < a.h; y++) {
        for (int x = 0; x < a.w; x++) {
            if (a.at(x, y).a == 0) {
                continue;
            }
            bool near = false;
            for (int dy = -margin; dy <= margin && !near; dy++) {
                for (int dx = -margin; dx <= margin && !near; dx++) {
                    int u = x + dx, v = y + dy;
                    // Places outside b count as clear, so a may be larger than b or reach its
                    // border.
                    near = u >= 0 && v >= 0 && u < b.w && v < b.h && b.at(u, v).a != 0;
                }
            }
            n += near;
        }
    }
    return n;
}

// Text with a dark outline, its left end at x and its baseline at y (or
// centred on x when `centred`).
rgba_image outlined_text(const char* text, double size, bool oblique, double x, double y,
                         bool centred, double outline, cairo_pattern_t* fill) {
    canvas layer(640, 480);
    cairo_t* t = layer.cr();
    cairo_select_font_face(t, "DejaVu Sans",
                           oblique ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(t, size);
    cairo_text_extents_t e;
    cairo_text_extents(t, text, &e);
    // The bearing is subtracted so that the drawn ink is centred, not the pen's starting point.
    cairo_move_to(t, centred ? x - e.width / 2 - e.x_bearing : x, y);
    cairo_text_path(t, text);
    cairo_set_line_join(t, CAIRO_LINE_JOIN_ROUND);
    set_colour(t, OUTLINE);
    cairo_set_line_width(t, outline);
    // The outline goes first and the fill covers its inner half: an outline of 14 shows 7 pixels
    // around the letters.
    cairo_stroke_preserve(t);
    // Cairo takes its own reference to the pattern, so the caller still has to destroy fill.
    cairo_set_source(t, fill);
    cairo_fill(t);
    return layer.image();
}

}  // namespace

rgba_image draw_intro() {
    // Each part on a layer of its own, so that the texts can be kept off the
    // pictures: the title and the hint lie on the open night sky.
    canvas sun(640, 480);
    ellipse_path(sun.cr(), 520, 330, 165, 165);
    set_radial(sun.cr(), 520, 330, 165, hex(0xffc040), hex(0xd0402a));
    cairo_fill(sun.cr());
    rgba_image sun_layer = sun.image();

    canvas hill(640, 480);
    cairo_t* cr = hill.cr();
    // The end points at x -10 and 650 put the sides of the hill's outline beyond the picture.
    smooth_open(
        cr, {{-10, 480}, {-10, 410}, {160, 386}, {380, 400}, {520, 368}, {650, 340}, {650, 480}});
    cairo_close_path(cr);
    set_linear(cr, 0, 340, hex(0x3a8a2c), 0, 480, hex(0x173a12));
    cairo_fill_preserve(cr);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    rgba_image hill_layer = hill.image();

    // The rider, on the back wheel, on the hill in front of the sun.
    std::vector<rgba_image> p = draw_bike_pictures(bike_style_one());
    bike_picture_set set =
        make_picture_set(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]);
    rgba_image bike(640, 480);
    const double scale = 112;
    bike_pose pose = rest_pose({4.3, 1.42}, 0.4, 1);
    draw_bike_preview(bike, {0, 0}, scale, pose, set, nullptr, true);

    // The gradient is in picture coordinates and ends at y 160, the baseline of the title, so the
    // two must move together.
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, 40, 0, 160);
    cairo_pattern_add_color_stop_rgb(gold, 0, 1.0, 0.97, 0.7);
    cairo_pattern_add_color_stop_rgb(gold, 0.55, 1.0, 0.75, 0.15);
    cairo_pattern_add_color_stop_rgb(gold, 1, 0.85, 0.25, 0.1);
    rgba_image title = outlined_text("torv", 150, true, 34, 160, false, 14, gold);
    cairo_pattern_destroy(gold);
    cairo_pattern_t* pale = cairo_pattern_create_rgb(1.0, 0.96, 0.82);
    rgba_image hint = outlined_text("Press any key", 22, false, 168, 262, true, 4, pale);
    cairo_pattern_destroy(pale);

    // A copy, because the check below needs the sun layer as it was drawn.
    rgba_image art = sun_layer;
    compose(art, hill_layer, 0, 0);
    compose(art, bike, 0, 0);
    for (const rgba_image* text : {&title, &hint}) {
        for (const rgba_image* picture : {&sun_layer, &hill_layer, &bike}) {
            // The margin counts from the outline of the letters, since that is part of the text's
            // layer. Moving a text, the hill or the bike too close stops the build here instead of
            // giving a crowded picture.
            if (pixels_near(*text, *picture, 6) > 0) {
                throw std::runtime_error("intro.pcx: a text touches the picture");
            }
        }
        compose(art, *text, 0, 0);
    }
    // Pixel (0, 0) is the background: keep it clear.
    art.at(0, 0) = rgba{};
    return art;
}
