#include "menu_art.h"

#include <algorithm>
#include <cmath>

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
            double dx = std::remainder(x - cx, double(MENU_TILE));
            double dy = std::remainder(y - cy, double(MENU_TILE));
            double d = std::sqrt(dx * dx + dy * dy);
            best = std::max(best, std::clamp((11.0 - d) / 3.0, 0.0, 1.0));
        }
    }
    double grain = fbm(x / 16.0, y / 16.0, 8, 8, 3, 4242);
    return best * 0.8 + grain * 0.25;
}

}  // namespace

rgba_image draw_menu_tile(int pattern) {
    colour low = pattern == 1 ? hex(0x18233e) : hex(0x7a4410);
    colour mid = pattern == 1 ? hex(0x243458) : hex(0xc07a18);
    colour high = pattern == 1 ? hex(0x3a5082) : hex(0xffd060);
    rgba_image img(MENU_TILE, MENU_TILE);
    for (int y = 0; y < MENU_TILE; y++) {
        for (int x = 0; x < MENU_TILE; x++) {
            double h = tread_height(x, y);
            double dx = tread_height(x + 1, y) - tread_height(x - 1, y);
            double dy = tread_height(x, y + 1) - tread_height(x, y - 1);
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
        double yaw = 2 * M_PI * f / HELMET_FRAMES;
        for (int py = 0; py < 40; py++) {
            for (int px = 0; px < 40; px++) {
                double r = 0, g = 0, b = 0, cover = 0;
                for (int sy = 0; sy < ss; sy++) {
                    for (int sx = 0; sx < ss; sx++) {
                        double x = (px + (sx + 0.5) / ss - cx) / R;
                        double y = -(py + (sy + 0.5) / ss - cy) / R;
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
                        double front = std::atan2(hx, hz);
                        if (std::fabs(front) < 0.95 && hy > -0.35 && hy < 0.18) {
                            c = visor;
                        } else if (std::fabs(hx) < 0.2 && hy > -0.1) {
                            c = stripe;
                        }
                        if (y < -0.52) {
                            c = hex(0x202028);  // rim
                        }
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

rgba_image draw_intro() {
    canvas cv(640, 480);
    cairo_t* cr = cv.cr();
    // A low sun and a hill to ride over.
    ellipse_path(cr, 430, 300, 190, 190);
    set_radial(cr, 430, 300, 190, hex(0xffc040), hex(0xd0402a));
    cairo_fill(cr);
    smooth_open(
        cr, {{-10, 480}, {-10, 400}, {160, 372}, {380, 392}, {520, 360}, {650, 330}, {650, 480}});
    cairo_close_path(cr);
    set_linear(cr, 0, 330, hex(0x3a8a2c), 0, 480, hex(0x173a12));
    cairo_fill_preserve(cr);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    rgba_image art = cv.image();

    // The rider, on the back wheel.
    std::vector<rgba_image> p = draw_bike_pictures(bike_style_one());
    bike_picture_set set =
        make_picture_set(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]);
    rgba_image bike(640, 480);
    const double scale = 122;
    bike_pose pose = rest_pose({3.55, 1.2}, 0.4, 1);
    draw_bike_preview(bike, {0, 0}, scale, pose, set, nullptr, true);
    compose(art, bike, 0, 0);

    // The name.
    canvas title(640, 480);
    cairo_t* t = title.cr();
    cairo_select_font_face(t, "DejaVu Sans", CAIRO_FONT_SLANT_OBLIQUE, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(t, 170);
    cairo_move_to(t, 40, 175);
    cairo_text_path(t, "torv");
    cairo_set_line_join(t, CAIRO_LINE_JOIN_ROUND);
    set_colour(t, OUTLINE);
    cairo_set_line_width(t, 16);
    cairo_stroke_preserve(t);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 50, 0, 175);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.97, 0.7);
    cairo_pattern_add_color_stop_rgb(g, 0.55, 1.0, 0.75, 0.15);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.85, 0.25, 0.1);
    cairo_set_source(t, g);
    cairo_fill(t);
    cairo_pattern_destroy(g);
    cairo_select_font_face(t, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(t, 18);
    const char* hint = "Press any key";
    cairo_text_extents_t e;
    cairo_text_extents(t, hint, &e);
    cairo_move_to(t, 320 - e.width / 2, 462);
    cairo_text_path(t, hint);
    set_colour(t, OUTLINE);
    cairo_set_line_width(t, 4);
    cairo_stroke_preserve(t);
    set_colour(t, hex(0xfff4d0));
    cairo_fill(t);
    compose(art, title.image(), 0, 0);
    // Pixel (0, 0) is the background: keep it clear.
    art.at(0, 0) = rgba{};
    return art;
}
