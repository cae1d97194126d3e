/*
 * Draws the decoration pictures of a graphics set as Cairo shapes and hands them back with their
 * list lines. draw_decorations() chooses a list by the kind of set; the lists here pass a size, a
 * distance, a clip letter and a drawing function to picture(), which makes the canvas, runs the
 * function and finishes the pixels. Shared shapes such as crowns, rocks and signs are scaled by
 * their arguments. Irregular shapes take their numbers from generators with fixed seeds, so
 * adding, dropping or reordering a draw changes the rest of that picture.
 */
#include "decorations.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "decoration_kit.h"
#include "paint.h"

namespace {

const colour OUTLINE = DECORATION_OUTLINE;

}  // namespace

// The drawing function runs at once, in pixel coordinates with y going down. The corner is cleared
// last, so whatever was painted there is lost. The list line pads the name to 8 characters: "rock"
// at 550 with 'U' gives "rock     pict 550 U".
named_picture picture(const std::string& name, int w, int h, int distance, char clip,
                      const std::function<void(cairo_t*)>& draw) {
    canvas cv(w, h);
    draw(cv.cr());
    rgba_image img = cv.image();
    harden_alpha(img);
    img.at(0, 0) = rgba{};
    char line[80];
    std::snprintf(line, sizeof line, "%-8s pict %d %c", name.c_str(), distance, clip);
    return {name, std::move(img), line, 0.4f};
}

void blob_crown(cairo_t* cr, double cx, double cy, double r, const colour& c, std::uint32_t seed) {
    rng g(seed);
    // Dark outline pass, then the leaf balls from back to front.
    for (int pass = 0; pass < 2; pass++) {
        // Starting again from the same seed gives both passes the same nine balls, so each dark
        // ball reaches 3 pixels beyond its leaf ball. All the dark ones come first, which leaves
        // the outline only around the whole crown.
        rng p(seed);
        for (int i = 0; i < 9; i++) {
            // Balls sit 40 degrees apart, give or take about 11. With r = 60 their centres lie 21
            // to 33 pixels out and their radii are 27 to 36.
            double a = i * 2 * M_PI / 9 + p.uniform(-0.2, 0.2);
            double d = r * p.uniform(0.35, 0.55);
            double br = r * p.uniform(0.45, 0.6);
            ellipse_path(cr, cx + std::cos(a) * d, cy + std::sin(a) * d * 0.8, br + (pass ? 0 : 3),
                         br * 0.9 + (pass ? 0 : 3));
            if (pass == 0) {
                set_colour(cr, OUTLINE);
            } else {
                set_radial(cr, cx + std::cos(a) * d - br * 0.3,
                           cy + std::sin(a) * d * 0.8 - br * 0.4, br * 1.5, shade(c, 0.35),
                           shade(c, -0.35));
            }
            cairo_fill(cr);
        }
    }
    (void)g;
}

void trunk(cairo_t* cr, double x, double top, double bottom, double w, const colour& c) {
    polygon(
        cr,
        {{x - w * 0.35, top}, {x + w * 0.35, top}, {x + w * 0.5, bottom}, {x - w * 0.5, bottom}});
    set_linear(cr, x - w / 2, 0, shade(c, 0.2), x + w / 2, 0, shade(c, -0.35));
    // Filling with preserve keeps the path for the outline stroke; a plain fill would clear it and
    // leave nothing to stroke.
    cairo_fill_preserve(cr);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void cloud(cairo_t* cr, double w, double h, const colour& c) {
    const double balls[][3] = {{0.22, 0.62, 0.2},
                               {0.42, 0.42, 0.3},
                               {0.62, 0.5, 0.26},
                               {0.8, 0.64, 0.17},
                               {0.5, 0.68, 0.22}};
    for (int pass = 0; pass < 2; pass++) {
        for (const auto& b : balls) {
            double r = b[2] * h * 1.35 + (pass ? 0 : 2.5);
            // For the second ball of a 170 x 70 cloud, r in the second pass is 0.3 * 70 * 1.35 =
            // 28.35 and the half width 28.35 * 170 / 70 * 0.5, about 34.4, so a wide cloud gets
            // wide balls.
            ellipse_path(cr, b[0] * w, b[1] * h, r * w / h * 0.5, r);
            if (pass == 0) {
                set_colour(cr, shade(c, -0.35));
            } else {
                set_linear(cr, 0, 0, c, 0, h, shade(c, -0.15));
            }
            cairo_fill(cr);
        }
    }
}

void rock(cairo_t* cr, double w, double h, const colour& c, std::uint32_t seed) {
    rng r(seed);
    // The outline runs from the left foot over the top to the right foot. Points 2 and 3 are the
    // top edge, which the facet below reuses by index. A braced list is evaluated from left to
    // right, so the random draws keep their order.
    std::vector<pt> p = {{w * 0.05, h * 0.98},
                         {w * 0.1, h * r.uniform(0.4, 0.6)},
                         {w * r.uniform(0.3, 0.4), h * 0.08},
                         {w * r.uniform(0.6, 0.7), h * 0.15},
                         {w * 0.92, h * r.uniform(0.45, 0.6)},
                         {w * 0.96, h * 0.98}};
    polygon(cr, p);
    set_linear(cr, 0, 0, shade(c, 0.3), w * 0.3, h, shade(c, -0.4));
    cairo_fill_preserve(cr);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // A facet.
    polygon(cr, {p[2], p[3], {w * 0.55, h * 0.5}, {w * 0.3, h * 0.45}});
    set_colour(cr, shade(c, 0.35));
    cairo_fill(cr);
}

// A signpost whose board is an arrow pointing left or right, with "GO" on it.
void go_sign(cairo_t* cr, double w, double h, const colour& board, bool pointing_left, bool snowy) {
    trunk(cr, w / 2, h * 0.3, h, 8, hex(0x6a4a2a));
    std::vector<pt> arrow = {{4, h * 0.08},
                             {w * 0.72, h * 0.08},
                             {w - 3, h * 0.27},
                             {w * 0.72, h * 0.46},
                             {4, h * 0.46}};
    if (pointing_left) {
        for (pt& p : arrow) {
            // Mirroring about the middle: on a board 70 wide the tip moves from x = 67 to x = 3.
            p.x = w - p.x;
        }
    }
    polygon(cr, arrow);
    set_linear(cr, 0, 0, shade(board, 0.25), 0, h * 0.46, shade(board, -0.25));
    cairo_fill_preserve(cr);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, h * 0.2);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "GO", &e);
    // The lettering is not mirrored with the board, only moved towards the blunt end: centred on x
    // = 28 or 42 when w is 70.
    double middle = pointing_left ? w * 0.6 : w * 0.4;
    // Extents give the ink box relative to the pen, so taking off half the size and the bearing
    // puts the middle of the ink, not the pen, on the wanted point.
    cairo_move_to(cr, middle - e.width / 2 - e.x_bearing, h * 0.27 - e.height / 2 - e.y_bearing);
    set_colour(cr, hex(0xfff6d8));
    cairo_show_text(cr, "GO");
    if (snowy) {
        // Snow lying on the board's top edge.
        double x0 = pointing_left ? w * 0.3 : 4, x1 = pointing_left ? w - 4 : w * 0.7;
        cairo_move_to(cr, x0 - 1, h * 0.08 + 1);
        cairo_curve_to(cr, x0 + 2, h * 0.08 - 6, x1 - 2, h * 0.08 - 7, x1 + 1, h * 0.08 + 1);
        cairo_curve_to(cr, x1 - 8, h * 0.08 + 4, x0 + 8, h * 0.08 + 3, x0 - 1, h * 0.08 + 1);
        fill_stroke(cr, hex(0xf6faff), OUTLINE, 2);
    }
}

void add_go_signs(std::vector<named_picture>& out, const colour& board, bool snowy) {
    // The size is given twice, to the canvas and to go_sign(), and both must agree, as the sign is
    // scaled from its own arguments.
    out.push_back(picture("sign", 70, 90, 550, 'S',
                          [=](cairo_t* cr) { go_sign(cr, 70, 90, board, false, snowy); }));
    out.push_back(picture("goright", 70, 90, 550, 'S',
                          [=](cairo_t* cr) { go_sign(cr, 70, 90, board, false, snowy); }));
    out.push_back(picture("goleft", 70, 90, 550, 'S',
                          [=](cairo_t* cr) { go_sign(cr, 70, 90, board, true, snowy); }));
}

void sun(cairo_t* cr, double s, const colour& c) {
    double m = s / 2;
    for (int i = 0; i < 12; i++) {
        double a = i * M_PI / 6;
        // Twelve rays, 30 degrees apart. For s = 96 their base corners lie 29.8 pixels from the
        // middle, just outside the disc's 28.8, and the tips at 46.6 stay within the 48 available.
        polygon(cr, {{m + std::cos(a - 0.12) * m * 0.62, m + std::sin(a - 0.12) * m * 0.62},
                     {m + std::cos(a) * m * 0.97, m + std::sin(a) * m * 0.97},
                     {m + std::cos(a + 0.12) * m * 0.62, m + std::sin(a + 0.12) * m * 0.62}});
        set_colour(cr, shade(c, -0.1));
        cairo_fill(cr);
    }
    ellipse_path(cr, m, m, m * 0.6, m * 0.6);
    set_radial(cr, m * 0.85, m * 0.85, m * 0.8, shade(c, 0.6), c);
    cairo_fill(cr);
}

// A distant hill: a soft ridge, lit from above, with rows of far-off bushes
// (wooded) or wind ripples (a dune), so that it does not read as a flat cut-out.
void far_hill(cairo_t* cr, double w, double h, const colour& c, std::uint32_t seed, bool wooded) {
    rng r(seed);
    std::vector<pt> p = {{0, h}};
    for (int i = 0; i <= 6; i++) {
        double x = w * i / 6.0;
        // A sine arch roughened by the random factor: with h = 110 the middle point lies between
        // 7.5 and 35. At both ends the sine is zero, so y is h + 2, just under the picture's edge,
        // yet a number is drawn there too and counts in the sequence.
        double y = h * (1 - std::sin(M_PI * i / 6.0) * r.uniform(0.7, 0.95)) + 2;
        p.push_back({x, y});
    }
    // This corner and the first one only close the body. The lit ridge at the end skips exactly
    // the first and last point, so keep them there.
    p.push_back({w, h});
    smooth_open(cr, p);
    cairo_close_path(cr);
    cairo_save(cr);
    // The clip keeps bushes and ripples inside the hill. The restore lifts it before the ridge is
    // stroked, as otherwise the outer half of that line would be cut away.
    cairo_clip_preserve(cr);
    set_linear(cr, 0, 0, shade(c, 0.2), 0, h, shade(c, -0.25));
    cairo_fill(cr);
    if (wooded) {
        for (int i = 0; i < 26; i++) {
            double x = r.uniform(0, w), y = r.uniform(h * 0.35, h);
            double rx = r.uniform(5, 11);
            ellipse_path(cr, x, y, rx, rx * 0.6);
            set_colour(cr, shade(c, r.uniform(-0.35, -0.2)));
            cairo_fill(cr);
        }
    } else {
        cairo_set_line_width(cr, 2);
        for (int i = 0; i < 9; i++) {
            double y = h * (0.3 + 0.08 * i), x = r.uniform(-40, w * 0.5);
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + 40, y - 6, x + 90, y + 4, x + r.uniform(120, 200), y - 2);
            set_colour(cr, shade(c, -0.18));
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
    // The lit ridge.
    smooth_open(cr, std::vector<pt>(p.begin() + 1, p.end() - 1));
    set_colour(cr, shade(c, 0.35));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

namespace {

// The theme is not read: colours and shapes are fixed here. The drawings repeat the picture's size
// as plain numbers, such as the tree trunk ending at y = 170 in a picture 170 high, so a new size
// needs new coordinates as well.
std::vector<named_picture> meadow(const set_theme&) {
    std::vector<named_picture> out;
    out.push_back(picture("tree", 130, 170, 600, 'S', [](cairo_t* cr) {
        trunk(cr, 65, 80, 170, 22, hex(0x6b4424));
        blob_crown(cr, 65, 66, 60, hex(0x3f8f2a), 21);
    }));
    out.push_back(picture("pine", 90, 180, 620, 'S', [](cairo_t* cr) {
        trunk(cr, 45, 140, 180, 14, hex(0x5a3a20));
        for (int i = 0; i < 4; i++) {
            // Tiers are 52 high but only 34 apart, so each lower one, painted later, overlaps the
            // one above by 18 pixels. The last spans y = 112 to 164 and x = 2 to 88, and the trunk
            // shows below it.
            double y = 10 + i * 34, hw = 16 + i * 9;
            polygon(cr, {{45, y}, {45 + hw, y + 52}, {45 - hw, y + 52}});
            set_linear(cr, 20, 0, hex(0x2f7a3a), 70, 0, hex(0x164a22));
            cairo_fill_preserve(cr);
            set_colour(cr, OUTLINE);
            cairo_set_line_width(cr, 3);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        }
    }));
    out.push_back(picture("bush", 90, 52, 560, 'S',
                          [](cairo_t* cr) { blob_crown(cr, 45, 34, 32, hex(0x4a9a30), 31); }));
    out.push_back(picture("flowers", 70, 34, 540, 'S', [](cairo_t* cr) {
        rng r(41);
        for (int i = 0; i < 9; i++) {
            double x = 6 + i * 7.2, top = r.uniform(6, 18);
            cairo_move_to(cr, x, 34);
            // The stem may lean up to 2 pixels to either side, while the flower head is centred on
            // x; its radius of 4.5 is enough to cover the stem's end.
            cairo_line_to(cr, x + r.uniform(-2, 2), top);
            set_colour(cr, hex(0x2f7a22));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            const std::uint32_t petals[] = {0xffe14a, 0xff6aa0, 0xffffff, 0xb08aff};
            ellipse_path(cr, x, top, 4.5, 4.5);
            fill_stroke(cr, hex(petals[i % 4]), OUTLINE, 1.5);
            ellipse_path(cr, x, top, 1.6, 1.6);
            set_colour(cr, hex(0xd07a10));
            cairo_fill(cr);
        }
    }));
    out.push_back(picture("rock", 70, 46, 550, 'U',
                          [](cairo_t* cr) { rock(cr, 70, 46, hex(0x8c8f96), 51); }));
    out.push_back(picture("boulder", 120, 84, 650, 'U',
                          [](cairo_t* cr) { rock(cr, 120, 84, hex(0x7c7a78), 52); }));
    add_go_signs(out, hex(0x2f7a3a), false);
    out.push_back(picture("fence", 140, 50, 560, 'S', [](cairo_t* cr) {
        for (int i = 0; i < 5; i++) {
            rounded_rect(cr, 4 + i * 32, 4, 10, 46, 3);
            fill_stroke(cr, hex(0xe8dcc0), OUTLINE, 2.5);
        }
        for (double y : {14.0, 32.0}) {
            rounded_rect(cr, 1, y, 138, 7, 2);
            fill_stroke(cr, hex(0xd8c8a4), OUTLINE, 2.5);
        }
    }));
    out.push_back(picture("house", 150, 140, 700, 'S', [](cairo_t* cr) {
        cairo_rectangle(cr, 18, 62, 114, 78);
        fill_stroke(cr, hex(0xf0e2c4), OUTLINE, 3);
        polygon(cr, {{6, 66}, {75, 8}, {144, 66}});
        set_linear(cr, 0, 8, hex(0xd0523a), 0, 66, hex(0x8a2a1e));
        cairo_fill_preserve(cr);
        set_colour(cr, OUTLINE);
        cairo_stroke(cr);
        rounded_rect(cr, 62, 96, 26, 44, 3);
        fill_stroke(cr, hex(0x7a4a26), OUTLINE, 3);
        for (double x : {30.0, 100.0}) {
            cairo_rectangle(cr, x, 80, 22, 22);
            fill_stroke(cr, hex(0x9fd0f0), OUTLINE, 3);
        }
    }));
    out.push_back(picture("cloud", 170, 70, 900, 'S',
                          [](cairo_t* cr) { cloud(cr, 170, 70, hex(0xffffff)); }));
    out.push_back(picture("cloud2", 110, 46, 920, 'S',
                          [](cairo_t* cr) { cloud(cr, 110, 46, hex(0xf4f8ff)); }));
    out.push_back(picture("hill", 320, 110, 950, 'S',
                          [](cairo_t* cr) { far_hill(cr, 320, 110, hex(0x7cae8a), 61, true); }));
    out.push_back(
        picture("sun", 96, 96, 990, 'S', [](cairo_t* cr) { sun(cr, 96, hex(0xffd23a)); }));
    out.push_back(picture("mushroom", 36, 40, 540, 'S', [](cairo_t* cr) {
        rounded_rect(cr, 13, 18, 10, 22, 4);
        fill_stroke(cr, hex(0xf4ecd8), OUTLINE, 2);
        smooth_closed(cr, {{2, 22}, {8, 6}, {18, 2}, {28, 6}, {34, 22}});
        fill_stroke(cr, hex(0xe0302a), OUTLINE, 2);
        for (double x : {10.0, 18.0, 26.0}) {
            ellipse_path(cr, x, 12 + (x == 18.0 ? -4 : 2), 2.5, 2.2);
            set_colour(cr, hex(0xffffff));
            cairo_fill(cr);
        }
    }));
    out.push_back(picture("tuft", 60, 30, 300, 'S', [](cairo_t* cr) {
        rng r(71);
        for (int i = 0; i < 14; i++) {
            double x = 4 + i * 3.8;
            cairo_move_to(cr, x, 30);
            // One draw after another, not in the compiler's order of arguments.
            const double tip_y = r.uniform(1, 8);
            const double tip_x = x + r.uniform(-10, 10);
            const double bend_x = x + r.uniform(-8, 8);
            cairo_curve_to(cr, x, 18, bend_x, 10, tip_x, tip_y);
            set_colour(cr, i % 2 ? hex(0x3c8a22) : hex(0x5aac30));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
    }));
    return out;
}

std::vector<named_picture> desert(const set_theme&) {
    std::vector<named_picture> out;
    auto cactus_arm = [](cairo_t* cr, std::vector<pt> pts, double w) {
        // The same path is stroked twice, first 6 pixels wider in the outline colour, which leaves
        // a rim of 3 on each side. The passes run per limb, so an arm's rim is also seen where it
        // joins the stem.
        for (int pass = 0; pass < 2; pass++) {
            smooth_open(cr, pts);
            set_colour(cr, pass ? hex(0x4a9a3a) : OUTLINE);
            cairo_set_line_width(cr, w + (pass ? 0 : 6));
            // Round caps add half the line width past the end: the big stem ends at y = 20, but
            // its rim, 30 wide, reaches y = 5.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    };
    out.push_back(picture("cactus", 90, 150, 600, 'S', [=](cairo_t* cr) {
        cactus_arm(cr, {{45, 150}, {45, 20}}, 24);
        cactus_arm(cr, {{45, 90}, {18, 86}, {16, 50}}, 14);
        cactus_arm(cr, {{45, 70}, {72, 66}, {74, 36}}, 14);
    }));
    out.push_back(picture("cactus2", 50, 70, 560, 'S', [=](cairo_t* cr) {
        cactus_arm(cr, {{25, 70}, {25, 14}}, 18);
        cactus_arm(cr, {{25, 44}, {10, 40}, {10, 26}}, 10);
    }));
    out.push_back(picture("palm", 150, 190, 620, 'S', [](cairo_t* cr) {
        for (int pass = 0; pass < 2; pass++) {
            smooth_open(cr, {{70, 190}, {78, 120}, {72, 60}, {78, 40}});
            set_colour(cr, pass ? hex(0x9a6a3a) : OUTLINE);
            cairo_set_line_width(cr, pass ? 12 : 18);
            cairo_stroke(cr);
        }
        for (int i = 0; i < 7; i++) {
            // Fronds fan out from the left over the top in steps of 28.5 degrees; y grows
            // downwards, so negative angles point up. The last three are turned 0.3 radians
            // further, which opens a wider gap after the fourth.
            double a = -M_PI * 0.95 + i * M_PI * 0.95 / 6 + (i > 3 ? 0.3 : 0);
            // The added 30 lowers the tip, so the frond droops: the nearly upright one ends at y =
            // 30 instead of 0.
            double ex = 78 + std::cos(a) * 68, ey = 40 + std::sin(a) * 40 + 30;
            cairo_move_to(cr, 78, 40);
            cairo_curve_to(cr, 78 + std::cos(a) * 30, 40 + std::sin(a) * 40 - 10, ex, ey - 18, ex,
                           ey);
            cairo_curve_to(cr, ex - std::cos(a) * 10, ey - 14, 78 + std::cos(a) * 20, 44, 78, 46);
            cairo_close_path(cr);
            fill_stroke(cr, i % 2 ? hex(0x3f8a2a) : hex(0x57a634), OUTLINE, 2.5);
        }
    }));
    out.push_back(picture("pyramid", 260, 130, 940, 'S', [](cairo_t* cr) {
        polygon(cr, {{4, 130}, {130, 4}, {256, 130}});
        set_colour(cr, hex(0xe0b070));
        cairo_fill(cr);
        polygon(cr, {{130, 4}, {256, 130}, {170, 130}});
        set_colour(cr, hex(0xb0804a));
        cairo_fill(cr);
    }));
    out.push_back(picture("dune", 320, 90, 950, 'S',
                          [](cairo_t* cr) { far_hill(cr, 320, 90, hex(0xe8c88a), 81, false); }));
    out.push_back(picture("skull", 44, 36, 540, 'U', [](cairo_t* cr) {
        smooth_closed(
            cr,
            {{4, 20}, {8, 6}, {22, 2}, {36, 6}, {40, 20}, {32, 26}, {30, 34}, {14, 34}, {12, 26}});
        fill_stroke(cr, hex(0xf6eedc), OUTLINE, 2.5);
        for (double x : {15.0, 29.0}) {
            ellipse_path(cr, x, 17, 5, 5);
            set_colour(cr, OUTLINE);
            cairo_fill(cr);
        }
    }));
    out.push_back(picture("rock", 70, 46, 550, 'U',
                          [](cairo_t* cr) { rock(cr, 70, 46, hex(0xb8643a), 91); }));
    out.push_back(picture("boulder", 120, 84, 650, 'U',
                          [](cairo_t* cr) { rock(cr, 120, 84, hex(0xa0522d), 92); }));
    add_go_signs(out, hex(0x9a3a1e), false);
    out.push_back(picture("tent", 130, 80, 640, 'S', [](cairo_t* cr) {
        polygon(cr, {{4, 80}, {65, 6}, {126, 80}});
        set_linear(cr, 0, 0, hex(0xf0e0c0), 130, 0, hex(0xb89a70));
        cairo_fill_preserve(cr);
        set_colour(cr, OUTLINE);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        polygon(cr, {{65, 30}, {84, 80}, {46, 80}});
        fill_stroke(cr, hex(0x5a3a22), OUTLINE, 3);
    }));
    out.push_back(picture("cloud", 170, 70, 900, 'S',
                          [](cairo_t* cr) { cloud(cr, 170, 70, hex(0xfffaf0)); }));
    out.push_back(
        picture("sun", 110, 110, 990, 'S', [](cairo_t* cr) { sun(cr, 110, hex(0xffb020)); }));
    out.push_back(picture("tumble", 50, 50, 560, 'U', [](cairo_t* cr) {
        rng r(99);
        set_colour(cr, hex(0x8a6a3a));
        cairo_set_line_width(cr, 2.2);
        for (int i = 0; i < 18; i++) {
            // Each strand joins two points on a circle of radius 22, the second 1.5 to 3 radians
            // further on. Both control points are the centre, so the strand bows inwards.
            double a = r.uniform(0, 2 * M_PI), b = a + r.uniform(1.5, 3);
            cairo_move_to(cr, 25 + std::cos(a) * 22, 25 + std::sin(a) * 22);
            cairo_curve_to(cr, 25, 25, 25, 25, 25 + std::cos(b) * 22, 25 + std::sin(b) * 22);
            cairo_stroke(cr);
        }
    }));
    out.push_back(picture("bones", 60, 24, 540, 'U', [](cairo_t* cr) {
        capsule(cr, {8, 12}, {52, 12}, 6, hex(0xf2ead6), OUTLINE, 2);
        for (double x : {8.0, 52.0}) {
            for (double y : {7.0, 17.0}) {
                ellipse_path(cr, x, y, 5, 5);
                fill_stroke(cr, hex(0xf2ead6), OUTLINE, 2);
            }
        }
    }));
    return out;
}

}  // namespace

// Only the kind is looked at here. A kind without its own case falls to the default and gets the
// winter pictures.
std::vector<named_picture> draw_decorations(const set_theme& t) {
    switch (t.kind) {
        case set_kind::meadow:
            return meadow(t);
        case set_kind::desert:
            return desert(t);
        default:
            return winter_decorations();
    }
}
