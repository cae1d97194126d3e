/*
 * Wraps a Cairo image surface so that vector drawing ends up as plain rgba_image pixels, and
 * supplies the paths, paint sources and noise used on it. The path helpers just add a sub-path to
 * the context; the caller then sets a source and fills or strokes it, while fill_stroke and
 * capsule paint by themselves. hash01 feeds noise2, which feeds fbm. These and rng depend on
 * nothing but their arguments and seed, so the same calls in the same order give the same picture.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>

colour hex(std::uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha};
}

colour mix(const colour& a, const colour& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

colour shade(const colour& c, double f) {
    colour target = f > 0 ? colour{1, 1, 1, c.a} : colour{0, 0, 0, c.a};
    return mix(c, target, std::fabs(f));
}

canvas::canvas(int width, int height) : w_(width), h_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
}

canvas::~canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

rgba_image canvas::image() {
    // Cairo may still hold drawing back, so it must be flushed before the memory is read directly.
    cairo_surface_flush(surface_);
    rgba_image out(w_, h_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < h_; y++) {
        // The stride is in bytes and may exceed four times the width, so rows are found through
        // it.
        const std::uint32_t* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w_; x++) {
            std::uint32_t v = row[x];
            int a = v >> 24;
            rgba p;
            p.a = std::uint8_t(a);
            if (a > 0) {
                // Cairo stores colour multiplied by alpha; this divides it out again, rounding to
                // nearest. With a = 128 a stored 64 gives (64 * 255 + 64) / 128 = 128. Zero alpha
                // has to be kept out of the division.
                p.r = std::uint8_t(std::min(255, int(((v >> 16) & 255) * 255 + a / 2) / a));
                p.g = std::uint8_t(std::min(255, int(((v >> 8) & 255) * 255 + a / 2) / a));
                p.b = std::uint8_t(std::min(255, int((v & 255) * 255 + a / 2) / a));
            }
            out.at(x, y) = p;
        }
    }
    return out;
}

void set_colour(cairo_t* cr, const colour& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corner arcs overlap: a 29 by 13 box
    // allows at most 6.5.
    r = std::min(r, std::min(w, h) / 2);
    // Without a new sub-path the first arc would be joined by a line to whatever point came
    // before. The arcs themselves are joined by the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void ellipse_path(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // The unit circle is stretched by the transform, which is restored before anything is stroked,
    // so that the line width is not stretched too. Both radii must be nonzero.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void fill_stroke(cairo_t* cr, const colour& fill, const colour& line, double lw) {
    set_colour(cr, fill);
    cairo_fill_preserve(cr);
    set_colour(cr, line);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void set_linear(cairo_t* cr, double x0, double y0, const colour& a, double x1, double y1,
                const colour& b) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, a.a);
    cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, b.a);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so this one can be dropped.
    cairo_pattern_destroy(p);
}

void set_radial(cairo_t* cr, double cx, double cy, double r, const colour& inner,
                const colour& outer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

double hash01(std::uint32_t a, std::uint32_t b, std::uint32_t seed) {
    std::uint32_t h = a * 374761393u + b * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Dividing by the largest 24-bit value makes both 0 and 1 possible results.
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}

double noise2(double x, double y, int px, int py, std::uint32_t seed) {
    double fx = std::floor(x), fy = std::floor(y);
    double tx = x - fx, ty = y - fy;
    // The remainder of a negative number is negative in C++, hence the second step: -1 with period
    // 8 becomes 7.
    auto wrap = [](long v, int p) { return std::uint32_t(((v % p) + p) % p); };
    long ix = long(fx), iy = long(fy);
    double v00 = hash01(wrap(ix, px), wrap(iy, py), seed);
    double v10 = hash01(wrap(ix + 1, px), wrap(iy, py), seed);
    double v01 = hash01(wrap(ix, px), wrap(iy + 1, py), seed);
    double v11 = hash01(wrap(ix + 1, px), wrap(iy + 1, py), seed);
    // These weights are flat at both ends of a cell, so neighbouring cells meet without a crease.
    double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    double a = v00 + (v10 - v00) * sx;
    double b = v01 + (v11 - v01) * sx;
    return a + (b - a) * sy;
}

double fbm(double x, double y, int px, int py, int octaves, std::uint32_t seed) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; o++) {
        // Coordinates and periods double together, so every octave still repeats over the first px
        // by py cells. Dividing by norm at the end keeps the sum in 0..1; it is 0.875 for three
        // octaves, and octaves must be at least 1.
        sum += amp * noise2(x, y, px, py, seed + o * 101);
        norm += amp;
        x *= 2;
        y *= 2;
        px *= 2;
        py *= 2;
        amp *= 0.5;
    }
    return sum / norm;
}

std::uint32_t rng::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

double rng::uniform(double lo, double hi) {
    // One draw in steps of a millionth of the range; lo can come up, while the top step stays just
    // below hi.
    return lo + (hi - lo) * (next() % 1000000) / 1e6;
}

namespace {

void catmull(cairo_t* cr, const pt& p0, const pt& p1, const pt& p2, const pt& p3) {
    // The current point must already be p1. The control points lie a sixth of the neighbours'
    // distance away, so two pieces meeting at a point share its direction.
    cairo_curve_to(cr, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                   p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
}

}  // namespace

void smooth_closed(cairo_t* cr, const std::vector<pt>& p) {
    std::size_t n = p.size();
    cairo_new_sub_path(cr);
    cairo_move_to(cr, p[0].x, p[0].y);
    for (std::size_t i = 0; i < n; i++) {
        // Adding n before subtracting keeps the unsigned index from wrapping below zero: with five
        // points, piece 0 uses points 4, 0, 1 and 2.
        catmull(cr, p[(i + n - 1) % n], p[i], p[(i + 1) % n], p[(i + 2) % n]);
    }
    cairo_close_path(cr);
}

void smooth_open(cairo_t* cr, const std::vector<pt>& p) {
    std::size_t n = p.size();
    cairo_move_to(cr, p[0].x, p[0].y);
    for (std::size_t i = 0; i + 1 < n; i++) {
        // The end points stand in for their missing neighbours. The list must not be empty.
        catmull(cr, p[i == 0 ? 0 : i - 1], p[i], p[i + 1], p[i + 2 < n ? i + 2 : n - 1]);
    }
}

void polygon(cairo_t* cr, const std::vector<pt>& p) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, p[0].x, p[0].y);
    for (std::size_t i = 1; i < p.size(); i++) {
        cairo_line_to(cr, p[i].x, p[i].y);
    }
    cairo_close_path(cr);
}

void capsule(cairo_t* cr, pt a, pt b, double width, const colour& fill, const colour& line,
             double lw) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    set_colour(cr, line);
    // The outline is a wider line laid underneath: width 6 with lw 1 strokes 8 first, then 6 over
    // it, leaving 1 on each side.
    cairo_set_line_width(cr, width + 2 * lw);
    cairo_stroke(cr);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    set_colour(cr, fill);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}
