#pragma once
// Small drawing kit over Cairo: a canvas that turns into an rgba_image,
// colours, shapes and tileable noise.

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "image.h"

struct colour {
    double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB.
colour hex(std::uint32_t rgb, double alpha = 1.0);
colour mix(const colour& a, const colour& b, double t);
// f > 0 lightens towards white, f < 0 darkens towards black.
colour shade(const colour& c, double f);

class canvas {
  public:
    canvas(int width, int height);
    ~canvas();
    canvas(const canvas&) = delete;
    canvas& operator=(const canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int width() const { return w_; }
    int height() const { return h_; }
    // The pixels, unpremultiplied.
    rgba_image image();

  private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void set_colour(cairo_t* cr, const colour& c);
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse_path(cairo_t* cr, double cx, double cy, double rx, double ry);
// Fills the current path with `fill` and strokes it with `line` of width lw.
void fill_stroke(cairo_t* cr, const colour& fill, const colour& line, double lw);
// A linear gradient source from (x0, y0) in colour a to (x1, y1) in colour b.
void set_linear(cairo_t* cr, double x0, double y0, const colour& a, double x1, double y1,
                const colour& b);
// A radial gradient from the centre (cx, cy) out to radius r.
void set_radial(cairo_t* cr, double cx, double cy, double r, const colour& inner,
                const colour& outer);

// Deterministic hash noise. noise2 is smooth value noise in 0..1 that repeats
// every px by py cells; fbm sums octaves of it (also periodic).
double hash01(std::uint32_t a, std::uint32_t b, std::uint32_t seed);
double noise2(double x, double y, int px, int py, std::uint32_t seed);
double fbm(double x, double y, int px, int py, int octaves, std::uint32_t seed);

// A fixed-seed generator for placing details.
class rng {
  public:
    explicit rng(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    std::uint32_t next();
    double uniform(double lo, double hi);
    int below(int n) { return int(next() % std::uint32_t(n)); }

  private:
    std::uint32_t state_;
};

struct pt {
    double x, y;
};

// A closed curve through the points (Catmull-Rom turned into Bezier pieces).
void smooth_closed(cairo_t* cr, const std::vector<pt>& pts);
// An open curve through the points.
void smooth_open(cairo_t* cr, const std::vector<pt>& pts);
void polygon(cairo_t* cr, const std::vector<pt>& pts);
// A thick line with round ends, filled with `fill` and outlined.
void capsule(cairo_t* cr, pt a, pt b, double width, const colour& fill, const colour& line,
             double lw);
