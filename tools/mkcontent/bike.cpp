/*
 * Paints the bike, rider and flag pictures with cairo in colours taken from a bike_style. Each
 * picture gets its own canvas and is built from back to front. The usual step lays a path, sets a
 * gradient, fills with the path kept, then strokes it, which uses the path up. The set is either
 * added to a palette group under prefixed names or returned as a list in fixed order. Joints and
 * canvas sizes have to agree with the way bike_view.cpp lays the pictures out.
 */
#include "bike.h"

#include <cmath>
#include <string>

namespace {

const colour OUTLINE = hex(0x16161c);
const colour FRAME = hex(0x2e3138);
const colour ENGINE = hex(0x7d838c);
const colour ENGINE_DARK = hex(0x4a4f57);
const colour CHROME = hex(0xd9dde3);
const colour SEAT = hex(0x232326);
const colour TYRE = hex(0x26262a);

// Bike drawings are made in "Q" space: the bike upright, facing left, y
// down, chassis centre at the origin, one unit = one picture pixel.
void enter_q_space(cairo_t* cr) {
    // The chassis centre, frame point (390, 420), less the frame's 260 offset is pixel (130, 160).
    // Moving before turning makes that pixel the pivot: Q point (100, 0) lands near (211, 218).
    cairo_translate(cr, 130, 160);
    cairo_rotate(cr, FRAME_TURN);
}

// The four rectangles that the game cuts out of the bike picture; nothing
// else of it is ever shown.
void clip_to_pieces(cairo_t* cr) {
    // Corners are inclusive pixels, so the first rectangle is 147 - 3 + 1 = 145 wide.
    // bike_view.cpp cuts and places its pieces by the same numbers, so change them together. This
    // has to run before enter_q_space, or the rectangles would be turned too.
    const int r[4][4] = {
        {3, 36, 147, 184}, {32, 183, 147, 297}, {146, 141, 273, 264}, {272, 181, 353, 244}};
    for (const auto& q : r) {
        cairo_rectangle(cr, q[0], q[1], q[2] - q[0] + 1, q[3] - q[1] + 1);
    }
    // The rectangles overlap, for instance on rows 183 and 184; winding keeps those places inside
    // the clip, where even-odd would drop them.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
}

// Sets the source to a gradient that is lighter than base at (x0, y0), base at 35 % of the way and
// darker at (x1, y1). The points are taken in the axes in force at the call, so a rotated part
// must be shaded before its axes are restored. The current path is left alone, which lets callers
// shade between laying a path and filling it.
void glossy(cairo_t* cr, const colour& base, double x0, double y0, double x1, double y1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    colour hi = shade(base, 0.45), lo = shade(base, -0.35);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 0.35, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// Uses up the current path, so the fill has to come first and preserve it. The line is centred on
// the edge: at width 5, 2.5 of it lie over the fill.
void outline(cairo_t* cr, double w = 5) {
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, w);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void tube(cairo_t* cr, pt a, pt b, double w, const colour& c) {
    capsule(cr, a, b, w, c, OUTLINE, 3.5);
}

// The bike's number in Roman figures: the picture is mirrored when the bike
// turns round, and "I" and "II" read the same both ways, where a "1" or
// a "2" would come out back to front.
void draw_number(cairo_t* cr, int number, double cx, double cy, double size, double max_width,
                 const colour& c) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // One stroke per unit, so 2 gives "II". The number must not be negative, as the cast would
    // turn it into a huge length.
    const std::string text(std::size_t(number), 'I');
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Width follows font size closely enough for one scaling: 30 wide at size 24 with a limit of
    // 26 gives size 20.8. The centring below needs the extents of the final size, hence the second
    // measurement.
    if (e.width > max_width) {
        cairo_set_font_size(cr, size * max_width / e.width);
        cairo_text_extents(cr, text.c_str(), &e);
    }
    // Text is placed by its origin on the baseline, so the bearings are taken off to bring the
    // middle of the ink to (cx, cy).
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text.c_str());
    set_colour(cr, c);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Later parts cover earlier ones, so the order of the blocks is the depth order. The clip is set
// outside every save and restore below and so holds to the end. Wheels, fork and swingarm are
// separate pictures, placed from the wheel positions.
rgba_image draw_bike(const bike_style& s) {
    canvas cv(BIKE_W, BIKE_H);
    cairo_t* cr = cv.cr();
    clip_to_pieces(cr);
    enter_q_space(cr);

    // Rear subframe up to the tail, behind everything.
    tube(cr, {40, -20}, {175, -78}, 12, FRAME);
    tube(cr, {45, 60}, {165, -60}, 10, FRAME);

    // Muffler along the bottom of the rear piece.
    cairo_save(cr);
    // With axes along the muffler it can be drawn as level rectangles. The turn of about -0.55
    // against FRAME_TURN 0.62 leaves it some 4 degrees off level in the picture.
    cairo_translate(cr, 118, 32);
    cairo_rotate(cr, std::atan2(-50, 82));
    rounded_rect(cr, -52, -15, 104, 30, 14);
    glossy(cr, CHROME, 0, -15, 0, 15);
    cairo_fill_preserve(cr);
    outline(cr, 4.5);
    rounded_rect(cr, 38, -11, 16, 22, 6);
    set_colour(cr, ENGINE_DARK);
    cairo_fill_preserve(cr);
    outline(cr, 3);
    cairo_restore(cr);

    // Engine: cylinder with fins over a rounded crankcase.
    std::vector<pt> engine = {{-58, 8}, {-10, -4}, {40, 10},  {62, 50},
                              {50, 96}, {0, 108},  {-38, 96}, {-62, 58}};
    smooth_closed(cr, engine);
    glossy(cr, ENGINE, -40, 0, 20, 100);
    cairo_fill_preserve(cr);
    outline(cr);
    cairo_save(cr);
    // The outline used up the path, so it is laid again, now as a clip that ends the fins at the
    // engine's edge. The restore after the loop lifts that clip.
    smooth_closed(cr, engine);
    cairo_clip(cr);
    set_colour(cr, ENGINE_DARK);
    cairo_set_line_width(cr, 5);
    for (int i = 0; i < 4; i++) {
        double y = 16 + i * 11;
        cairo_move_to(cr, -60, y + 6);
        cairo_line_to(cr, 22, y - 6);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    ellipse_path(cr, 8, 76, 22, 20);  // clutch cover
    glossy(cr, CHROME, -10, 56, 20, 96);
    cairo_fill_preserve(cr);
    outline(cr, 4);

    // Exhaust header from the cylinder, under the engine, to the muffler.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // A dark stroke under a narrower metal one leaves an edge of (19 - 12) / 2 = 3.5 on each side.
    // Stroking clears the path, so each pass lays it anew.
    for (int pass = 0; pass < 2; pass++) {
        smooth_open(cr, {{-50, 30}, {-58, 80}, {-20, 118}, {40, 110}, {78, 62}});
        set_colour(cr, pass == 0 ? OUTLINE : shade(CHROME, -0.15));
        cairo_set_line_width(cr, pass == 0 ? 19 : 12);
        cairo_stroke(cr);
    }

    // Main frame: steering head down to the engine and back to the pivot.
    tube(cr, {-86, -66}, {-52, 36}, 14, FRAME);
    // Neighbouring tubes share end points, (-86, -66) and (36, -26), so a joint has to be moved in
    // both of its tubes.
    tube(cr, {-86, -66}, {36, -26}, 14, FRAME);
    tube(cr, {36, -26}, {42, 92}, 14, FRAME);
    // bike_view.cpp hangs the swingarm here: its frame(370, 520) is (-20, 100) from the chassis
    // centre, which turned back by 0.62 is about (42, 93) in Q space.
    ellipse_path(cr, 42, 93, 11, 11);  // swingarm pivot
    fill_stroke(cr, CHROME, OUTLINE, 3.5);

    // Side panel over the frame (radiator shroud).
    std::vector<pt> shroud = {{-92, -40}, {-40, -34}, {-8, -10}, {-40, 20}, {-78, 10}};
    smooth_closed(cr, shroud);
    glossy(cr, s.accent, -80, -40, -40, 20);
    cairo_fill_preserve(cr);
    outline(cr);

    // Fuel tank.
    std::vector<pt> tank = {{-108, -60}, {-78, -78}, {-40, -76}, {-18, -52},
                            {-14, -30},  {-50, -30}, {-96, -40}};
    smooth_closed(cr, tank);
    glossy(cr, s.body, -70, -80, -50, -28);
    cairo_fill_preserve(cr);
    outline(cr);
    // A flash across the tank.
    smooth_closed(cr, {{-92, -52}, {-56, -64}, {-26, -50}, {-56, -50}});
    set_colour(cr, s.accent);
    cairo_fill(cr);

    // Seat rising towards the tail.
    std::vector<pt> seat = {{-26, -46}, {30, -52}, {92, -78}, {124, -84},
                            {118, -66}, {60, -40}, {0, -28}};
    smooth_closed(cr, seat);
    glossy(cr, SEAT, 40, -80, 50, -30);
    cairo_fill_preserve(cr);
    outline(cr);

    // Tail cowl with the rear light and the side number panel.
    std::vector<pt> tail = {{60, -40},  {118, -64}, {180, -90}, {226, -88},
                            {218, -68}, {160, -40}, {96, -12},  {52, -6}};
    smooth_closed(cr, tail);
    glossy(cr, s.body, 140, -90, 130, -10);
    cairo_fill_preserve(cr);
    outline(cr);
    std::vector<pt> panel = {{70, -30}, {130, -54}, {150, -40}, {96, -18}};
    smooth_closed(cr, panel);
    set_colour(cr, s.accent);
    cairo_fill_preserve(cr);
    outline(cr, 3.5);
    draw_number(cr, s.number_digit, 110, -36, 24, 26, s.number);
    ellipse_path(cr, 220, -80, 9, 7);
    fill_stroke(cr, hex(0xff3a2a), OUTLINE, 3.5);

    // Handlebar stub and the front number plate with its lamp.
    tube(cr, {-84, -66}, {-96, -84}, 10, FRAME);
    std::vector<pt> plate = {{-160, -40}, {-128, -66}, {-104, -52},
                             {-110, -14}, {-140, -6},  {-162, -18}};
    smooth_closed(cr, plate);
    glossy(cr, s.accent, -150, -60, -120, -6);
    cairo_fill_preserve(cr);
    outline(cr);
    draw_number(cr, s.number_digit, -134, -34, 30, 30, s.number);

    // Footpeg.
    tube(cr, {4, 104}, {34, 100}, 8, CHROME);
    return cv.image();
}

// --- Rider parts. Each picture lies along its limb: column 0 at the first
// joint, the last column at the second. ---

void shaded_capsule(cairo_t* cr, pt a, double ra, pt b, double rb, const colour& c, double lw) {
    // Two circles joined by their outer tangents.
    double dx = b.x - a.x, dy = b.y - a.y, d = std::hypot(dx, dy);
    // The tangents touch both circles at the same angle, off, from the axis. For the thigh, (15 -
    // 23) / 84 gives about 95.5 degrees, so the small end takes 169 degrees of arc and the large
    // one 191; equal radii give 90 and parallel sides. The centres must lie further apart than the
    // radii differ, or acos has no answer.
    double ang = std::atan2(dy, dx);
    double off = std::acos((ra - rb) / d);
    cairo_new_sub_path(cr);
    // Each arc goes round the outer end of its circle. cairo links the first to the second with a
    // straight line and close_path adds the other side.
    cairo_arc(cr, a.x, a.y, ra, ang + off, ang - off + 2 * M_PI);
    cairo_arc(cr, b.x, b.y, rb, ang - off, ang + off);
    cairo_close_path(cr);
    double top = std::min(a.y - ra, b.y - rb), bottom = std::max(a.y + ra, b.y + rb);
    glossy(cr, c, 0, top, 0, bottom);
    cairo_fill_preserve(cr);
    outline(cr, lw);
}

rgba_image draw_thigh(const bike_style& s) {
    canvas cv(128, 56);
    cairo_t* cr = cv.cr();
    shaded_capsule(cr, {20, 28}, 15, {104, 28}, 23, s.pants, 4);
    // Knee pad.
    ellipse_path(cr, 20, 27, 13, 12);
    fill_stroke(cr, s.boot_trim, OUTLINE, 3);
    // Side stripe.
    cairo_move_to(cr, 36, 30);
    cairo_line_to(cr, 100, 34);
    set_colour(cr, s.jersey_stripe);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    return cv.image();
}

// Foot at the left, knee at the right. The boot is painted over the lower end of the shin, so the
// trousers show from about column 78 on.
rgba_image draw_leg(const bike_style& s) {
    canvas cv(114, 84);
    cairo_t* cr = cv.cr();
    // Shin in trousers up to the knee.
    shaded_capsule(cr, {60, 42}, 16, {100, 42}, 15, s.pants, 4);
    // Boot: shaft along the shin, the foot pointing forward (up here).
    std::vector<pt> boot = {{6, 60},  {4, 30},  {6, 10},  {22, 6},
                            {30, 24}, {74, 26}, {78, 58}, {30, 60}};
    smooth_closed(cr, boot);
    glossy(cr, s.boots, 0, 6, 0, 62);
    cairo_fill_preserve(cr);
    outline(cr, 4);
    // Buckles and sole.
    set_colour(cr, s.boot_trim);
    cairo_set_line_width(cr, 5);
    for (double x : {40.0, 58.0}) {
        cairo_move_to(cr, x, 27);
        cairo_line_to(cr, x, 57);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, 5, 58);
    cairo_line_to(cr, 5, 12);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    return cv.image();
}

// Hip at the left, neck at the right. Trousers and stripe are painted after the outline and
// clipped to the same curve, so where they reach it they cover its inner half, 2 of 4 pixels.
rgba_image draw_torso(const bike_style& s) {
    canvas cv(140, 80);
    cairo_t* cr = cv.cr();
    // Chest along the top edge, back along the bottom.
    std::vector<pt> torso = {{12, 40},  {22, 18},  {70, 8},  {118, 10}, {134, 30},
                             {132, 54}, {110, 70}, {60, 66}, {20, 62}};
    smooth_closed(cr, torso);
    glossy(cr, s.jersey, 0, 8, 0, 70);
    cairo_fill_preserve(cr);
    outline(cr, 4);
    cairo_save(cr);
    smooth_closed(cr, torso);
    cairo_clip(cr);
    // Trousers at the hip, a stripe along the side, the collar.
    rounded_rect(cr, -10, 0, 34, 80, 10);
    set_colour(cr, s.pants);
    cairo_fill(cr);
    cairo_move_to(cr, 24, 44);
    cairo_curve_to(cr, 60, 46, 90, 40, 130, 36);
    set_colour(cr, s.jersey_stripe);
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Hides the seam at column 24, where the trousers end (-10 + 34) and the side stripe begins.
    cairo_move_to(cr, 24, 14);
    cairo_line_to(cr, 24, 66);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    ellipse_path(cr, 128, 38, 8, 14);
    fill_stroke(cr, s.jersey_stripe, OUTLINE, 3);
    return cv.image();
}

rgba_image draw_upper_arm(const bike_style& s) {
    canvas cv(104, 44);
    cairo_t* cr = cv.cr();
    shaded_capsule(cr, {16, 22}, 13, {86, 22}, 18, s.jersey, 4);
    cairo_move_to(cr, 22, 22);
    cairo_line_to(cr, 84, 22);
    set_colour(cr, s.jersey_stripe);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    return cv.image();
}

// Hand at the left, elbow at the right. The glove goes over the end of the sleeve, and the cuff
// over columns 34 to 44 hides where they meet.
rgba_image draw_forearm(const bike_style& s) {
    canvas cv(100, 30);
    cairo_t* cr = cv.cr();
    shaded_capsule(cr, {40, 15}, 11, {84, 15}, 12, s.jersey, 3.5);
    // Glove with its cuff.
    shaded_capsule(cr, {14, 15}, 12, {40, 15}, 12, s.gloves, 3.5);
    rounded_rect(cr, 34, 3, 10, 24, 3);
    fill_stroke(cr, s.jersey_stripe, OUTLINE, 2.5);
    return cv.image();
}

rgba_image draw_head(const colour& main, const colour& stripe, const colour& visor) {
    canvas cv(104, 104);
    cairo_t* cr = cv.cr();
    // Shell, facing left.
    ellipse_path(cr, 56, 50, 44, 44);
    set_radial(cr, 44, 34, 64, shade(main, 0.5), shade(main, -0.45));
    cairo_fill_preserve(cr);
    outline(cr, 4.5);
    // Stripe over the top.
    cairo_save(cr);
    // The shell's outline reaches inwards to 44 - 4.5 / 2 = 41.75, so a clip radius of 42 lets the
    // stripe run up to the outline without painting over it.
    ellipse_path(cr, 56, 50, 42, 42);
    cairo_clip(cr);
    cairo_move_to(cr, 20, 22);
    cairo_curve_to(cr, 50, 6, 80, 20, 100, 60);
    set_colour(cr, stripe);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Chin guard and goggles.
    std::vector<pt> chin = {{8, 60}, {30, 56}, {52, 70}, {48, 94}, {20, 90}};
    smooth_closed(cr, chin);
    set_linear(cr, 0, 56, shade(main, 0.2), 0, 94, shade(main, -0.4));
    cairo_fill_preserve(cr);
    outline(cr, 4.5);
    rounded_rect(cr, 8, 38, 36, 18, 8);
    set_linear(cr, 0, 38, shade(visor, 0.5), 0, 56, visor);
    cairo_fill_preserve(cr);
    outline(cr, 4);
    // Peak.
    std::vector<pt> peak = {{2, 30}, {30, 20}, {56, 18}, {40, 30}, {8, 36}};
    smooth_closed(cr, peak);
    set_colour(cr, stripe);
    cairo_fill_preserve(cr);
    outline(cr, 4);
    return cv.image();
}

// Takes no style, so both bikes get the same wheel. The discs go from largest to smallest, each
// covering the middle of what is there, so their order matters.
rgba_image draw_wheel() {
    canvas cv(180, 180);
    cairo_t* cr = cv.cr();
    const double c = 90;
    ellipse_path(cr, c, c, 88, 88);
    set_colour(cr, OUTLINE);
    cairo_fill(cr);
    ellipse_path(cr, c, c, 84, 84);
    set_radial(cr, c - 20, c - 20, 110, hex(0x4a4a50), TYRE);
    cairo_fill(cr);
    // Tread ring.
    ellipse_path(cr, c, c, 76, 76);
    set_colour(cr, hex(0x1a1a1e));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // Rim and disc.
    ellipse_path(cr, c, c, 64, 64);
    set_radial(cr, c - 24, c - 24, 100, hex(0xf2f4f7), hex(0x7c828c));
    cairo_fill_preserve(cr);
    outline(cr, 4);
    ellipse_path(cr, c, c, 52, 52);
    set_radial(cr, c + 16, c + 16, 80, hex(0x9aa0aa), hex(0x3c4048));
    cairo_fill_preserve(cr);
    outline(cr, 3.5);
    // Brake disc holes and hub.
    for (int i = 0; i < 6; i++) {
        // Holes 60 degrees apart, 36 from the centre and 6 in radius, fill the band from 30 to 42,
        // clear of the hub at 20 and the disc's edge at 52.
        double a = i * M_PI / 3;
        ellipse_path(cr, c + 36 * std::cos(a), c + 36 * std::sin(a), 6, 6);
        set_colour(cr, hex(0x2a2c30));
        cairo_fill(cr);
    }
    ellipse_path(cr, c, c, 20, 20);
    set_radial(cr, c - 6, c - 6, 26, hex(0xffffff), hex(0x8a9099));
    cairo_fill_preserve(cr);
    outline(cr, 3.5);
    return cv.image();
}

// Axle at the left, top clamp at the right. bike_view.cpp lets the picture run 0.05 past the axle
// at about 0.005 a column, which puts the axle near column 10, on the lug.
rgba_image draw_fork() {
    canvas cv(234, 24);
    cairo_t* cr = cv.cr();
    // Stanchion (chrome) from the slider up to the top clamp.
    rounded_rect(cr, 100, 5, 122, 14, 6);
    glossy(cr, CHROME, 0, 5, 0, 19);
    cairo_fill_preserve(cr);
    outline(cr, 3);
    // Slider with the axle lug.
    rounded_rect(cr, 2, 2, 112, 20, 9);
    glossy(cr, hex(0x3a3d44), 0, 2, 0, 22);
    cairo_fill_preserve(cr);
    outline(cr, 3.5);
    ellipse_path(cr, 11, 12, 7, 7);
    fill_stroke(cr, CHROME, OUTLINE, 2.5);
    // Top clamp.
    rounded_rect(cr, 208, 1, 24, 22, 5);
    glossy(cr, hex(0x55595f), 0, 1, 0, 23);
    cairo_fill_preserve(cr);
    outline(cr, 3);
    return cv.image();
}

// Pivot at the left, wheel at the right. The picture runs 0.1 past the axle, about 20 columns, so
// the axle belongs near column 138 of 158.
rgba_image draw_swingarm() {
    canvas cv(158, 24);
    cairo_t* cr = cv.cr();
    std::vector<pt> arm = {{4, 3}, {150, 6}, {156, 12}, {150, 19}, {4, 21}};
    polygon(cr, arm);
    glossy(cr, hex(0xaab0b8), 0, 3, 0, 21);
    cairo_fill_preserve(cr);
    outline(cr, 3.5);
    ellipse_path(cr, 12, 12, 9, 9);
    fill_stroke(cr, hex(0x55595f), OUTLINE, 3);
    rounded_rect(cr, 128, 4, 22, 16, 4);
    fill_stroke(cr, hex(0x55595f), OUTLINE, 3);
    ellipse_path(cr, 138, 12, 5, 5);
    fill_stroke(cr, CHROME, OUTLINE, 2.5);
    return cv.image();
}

}  // namespace

// number_digit has no initial value of its own, so a style has to set it before draw_bike reads
// it.
bike_style bike_style_one() {
    bike_style s;
    s.prefix = "q1";
    s.body = hex(0xd42a32);
    s.body_dark = hex(0x7a1216);
    s.accent = hex(0xf2f2f0);
    s.number = hex(0x1a1a1a);
    s.jersey = hex(0xd42a32);
    s.jersey_stripe = hex(0xf5f5f2);
    s.pants = hex(0x3b404c);
    s.boots = hex(0xeeeeea);
    s.boot_trim = hex(0x9ea4ad);
    s.gloves = hex(0x26262a);
    s.helmet = hex(0xf0f0ec);
    s.helmet_stripe = hex(0xd42a32);
    s.visor = hex(0x2d6f9e);
    s.number_digit = 1;
    return s;
}

bike_style bike_style_two() {
    bike_style s;
    s.prefix = "q2";
    s.body = hex(0x2468d8);
    s.body_dark = hex(0x0f2f66);
    s.accent = hex(0xffc928);
    s.number = hex(0x12204a);
    s.jersey = hex(0x2468d8);
    s.jersey_stripe = hex(0xffc928);
    s.pants = hex(0x232a44);
    s.boots = hex(0x2a2d36);
    s.boot_trim = hex(0xffc928);
    s.gloves = hex(0xffc928);
    s.helmet = hex(0xffc928);
    s.helmet_stripe = hex(0x2468d8);
    s.visor = hex(0x9c3a2a);
    s.number_digit = 2;
    return s;
}

// The prefix "q1" gives names such as q1bike.pcx. draw_bike_pictures repeats these drawing calls,
// so a picture added or dropped here needs the same change there.
void add_bike_pictures(palette_group& g, const bike_style& s) {
    const std::string p = s.prefix;
    g.add(p + "bike.pcx", draw_bike(s), 0.3f);
    g.add(p + "body.pcx", draw_torso(s), 0.3f);
    g.add(p + "thigh.pcx", draw_thigh(s), 0.3f);
    g.add(p + "leg.pcx", draw_leg(s), 0.3f);
    g.add(p + "wheel.pcx", draw_wheel(), 0.3f);
    g.add(p + "susp1.pcx", draw_fork(), 0.3f);
    g.add(p + "susp2.pcx", draw_swingarm(), 0.3f);
    g.add(p + "forarm.pcx", draw_forearm(s), 0.3f);
    g.add(p + "up_arm.pcx", draw_upper_arm(s), 0.3f);
    g.add(p + "head.pcx", draw_head(s.helmet, s.helmet_stripe, s.visor), 0.3f);
}

// The results are known by position only. The order is that of make_picture_set's parameters, so
// moving an entry would put a picture on the wrong limb.
std::vector<rgba_image> draw_bike_pictures(const bike_style& s) {
    std::vector<rgba_image> v = {draw_bike(s),      draw_torso(s),
                                 draw_thigh(s),     draw_leg(s),
                                 draw_wheel(),      draw_fork(),
                                 draw_swingarm(),   draw_forearm(s),
                                 draw_upper_arm(s), draw_head(s.helmet, s.helmet_stripe, s.visor)};
    for (rgba_image& img : v) {
        harden_alpha(img);
    }
    return v;
}

// bike_view.cpp lays the middle row, 40 of 80, on the line from the flag's foot to its tip, so the
// pole has to stay there. It is painted last to cover the cloth's upper edge.
rgba_image draw_flag() {
    canvas cv(110, 80);
    cairo_t* cr = cv.cr();
    // The pole runs along the middle row; the cloth trails on the lower side.
    std::vector<pt> cloth = {{54, 40}, {106, 40}, {100, 58}, {108, 76}, {74, 70}, {56, 74}};
    smooth_closed(cr, cloth);
    set_linear(cr, 50, 40, hex(0xffe14a), 108, 76, hex(0xe8461e));
    cairo_fill_preserve(cr);
    outline(cr, 3.5);
    capsule(cr, {2, 40}, {106, 40}, 6, hex(0xc9ccd2), OUTLINE, 2.5);
    return cv.image();
}
