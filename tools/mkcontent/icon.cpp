#include "icon.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "bike.h"
#include "bike_view.h"
#include "paint.h"

namespace {

// Drawn this many times larger, then averaged down: the small icons stay
// sharp without the bike pictures' pixels flickering through.
constexpr int OVERSAMPLING = 4;
// Pixels per level unit for an icon of one pixel (the bike about 85% wide).
constexpr double SCALE_PER_PIXEL = 0.34;
// The rider on the back wheel, turned as on the title picture.
constexpr double WHEELIE_ANGLE = 0.4;

const colour OUTLINE = hex(0x0c0c14);

void draw_sun(cairo_t* cr, double size) {
    const double centre = size / 2;
    const double radius = size * 0.46;
    ellipse_path(cr, centre, centre, radius, radius);
    set_radial(cr, centre, centre * 0.8, radius, hex(0xffc040), hex(0xd0402a));
    cairo_fill_preserve(cr);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, size * 0.03);
    cairo_stroke(cr);
}

void draw_rider(rgba_image& img) {
    std::vector<rgba_image> p = draw_bike_pictures(bike_style_one());
    bike_picture_set set =
        make_picture_set(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]);
    const double scale = img.w * SCALE_PER_PIXEL;
    // The chassis a little right of and below the centre: the rider's head
    // and the raised front wheel fill the upper left.
    const v2 chassis{0.15, -0.15};
    const v2 camera{chassis.x - img.w / 2.0 / scale, chassis.y - img.h / 2.0 / scale};
    bike_pose pose = rest_pose(chassis, WHEELIE_ANGLE, 1);
    draw_bike_preview(img, camera, scale, pose, set, nullptr, true);
}

// Averages blocks of factor x factor pixels, weighting colours by coverage.
rgba_image shrink(const rgba_image& big, int factor) {
    rgba_image out(big.w / factor, big.h / factor);
    for (int y = 0; y < out.h; y++) {
        for (int x = 0; x < out.w; x++) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < factor; sy++) {
                for (int sx = 0; sx < factor; sx++) {
                    const rgba& s = big.at(x * factor + sx, y * factor + sy);
                    r += s.r * s.a;
                    g += s.g * s.a;
                    b += s.b * s.a;
                    a += s.a;
                }
            }
            if (a > 0) {
                out.at(x, y) =
                    rgba{std::uint8_t(r / a + 0.5), std::uint8_t(g / a + 0.5),
                         std::uint8_t(b / a + 0.5), std::uint8_t(a / (factor * factor) + 0.5)};
            }
        }
    }
    return out;
}

void write_window_icon(const std::string& path, const rgba_image& icon) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        throw std::runtime_error("cannot write " + path);
    }
    std::fprintf(f, "// Made by mkcontent --icons: the window's icon, %d x %d RGBA.\n", icon.w,
                 icon.h);
    std::fprintf(f, "#include \"app/window_icon.h\"\n\n");
    std::fprintf(f, "const int window_icon_size = %d;\n", icon.w);
    std::fprintf(f, "const unsigned char window_icon_pixels[] = {\n");
    for (std::size_t i = 0; i < icon.px.size(); i++) {
        const rgba& p = icon.px[i];
        std::fprintf(f, "%d,%d,%d,%d,%s", p.r, p.g, p.b, p.a, i % 8 == 7 ? "\n" : "");
    }
    std::fprintf(f, "};\n");
    if (std::fclose(f) != 0) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace

rgba_image draw_icon(int size) {
    const int big = size * OVERSAMPLING;
    canvas cv(big, big);
    draw_sun(cv.cr(), big);
    rgba_image img = cv.image();
    draw_rider(img);
    return shrink(img, OVERSAMPLING);
}

void write_icons(const std::string& dir, const std::string& window_icon_source) {
    std::filesystem::create_directories(dir);
    for (int size : ICON_SIZES) {
        write_png(dir + "/" + std::to_string(size) + ".png", draw_icon(size));
    }
    write_window_icon(window_icon_source, draw_icon(WINDOW_ICON_SIZE));
}
