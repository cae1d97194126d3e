/*
 * Draws the animated strips of the killer, the exit and the foods, and two still pictures, the
 * view frame's tile and the table of navigator colours. The strips all go through one helper,
 * which sets up each frame and calls a painter with a phase; the painter works around the frame's
 * centre with y running down. Movements are built from sines and from turns by one step of a
 * shape's symmetry, so that the last frame leads back to the first. The theme picks colours and
 * fruits, while frame counts and sizes are the same for every set.
 */
#include "objects.h"

#include <cmath>

#include "paint.h"

namespace {

const colour OUTLINE = hex(0x16161c);
// The centre (20, 20) in strip and the sizes in the painters are written out for this value, so
// changing it alone would leave the objects off centre.
constexpr int FRAME = 40;

// A strip of n frames, each drawn by paint(cr, phase 0..1) around (20, 20).
template <typename F>
rgba_image strip(int n, F paint) {
    canvas cv(FRAME * n, FRAME);
    cairo_t* cr = cv.cr();
    for (int i = 0; i < n; i++) {
        cairo_save(cr);
        // The clip leaves one clear pixel along each side of the frame, so a painter that draws
        // too far out cannot spill into its neighbour. Around the centre, -19 to 19 is visible.
        cairo_rectangle(cr, i * FRAME + 1, 1, FRAME - 2, FRAME - 2);
        cairo_clip(cr);
        cairo_translate(cr, i * FRAME + 20, 20);
        // The phase stops short of 1: with 20 frames it runs from 0 to 0.95, so the first frame is
        // not repeated at the end. Painters may leave the drawing rotated, since the restore below
        // undoes it.
        paint(cr, double(i) / n);
        cairo_restore(cr);
    }
    return cv.image();
}

void fruit_leaf(cairo_t* cr, double x, double y, double angle) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // The leaf grows from (0, 0) to the right, so x and y are where it is attached and the angle
    // turns it about that point. Negative angles lift the tip, as y runs down.
    smooth_closed(cr, {{0, 0}, {5, -4}, {12, -3}, {6, 2}});
    fill_stroke(cr, hex(0x4caf3a), OUTLINE, 1.3);
    cairo_restore(cr);
}

void shiny_ball(cairo_t* cr, double x, double y, double r, const colour& c) {
    ellipse_path(cr, x, y, r, r);
    // The light's centre sits up and to the left, about 0.53 r from the middle. The far edge of
    // the ball is thus about 1.53 r away from it, so a gradient of 1.5 r reaches its darkest just
    // at the lower right rim.
    set_radial(cr, x - r * 0.35, y - r * 0.4, r * 1.5, shade(c, 0.55), shade(c, -0.5));
    cairo_fill_preserve(cr);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    ellipse_path(cr, x - r * 0.35, y - r * 0.4, r * 0.28, r * 0.2);
    set_colour(cr, hex(0xffffff, 0.85));
    cairo_fill(cr);
}

void apple(cairo_t* cr, double swing, const colour& c) {
    // Turning comes before any drawing, so body, shine, stem and leaf swing as one about the
    // frame's centre. What counts for fitting into the frame is therefore the distance from the
    // centre: the body's point (17, -6) is 18 away, and half the outline adds 0.8, just under the
    // 19 that are visible.
    cairo_rotate(cr, swing);
    smooth_closed(cr, {{0, -11},
                       {9, -15},
                       {17, -6},
                       {15, 8},
                       {7, 16},
                       {0, 14},
                       {-7, 16},
                       {-15, 8},
                       {-17, -6},
                       {-9, -15}});
    set_radial(cr, -6, -6, 26, shade(c, 0.5), shade(c, -0.45));
    cairo_fill_preserve(cr);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    ellipse_path(cr, -7, -6, 4, 3);
    set_colour(cr, hex(0xffffff, 0.8));
    cairo_fill(cr);
    cairo_move_to(cr, 0, -11);
    cairo_curve_to(cr, 0, -15, 1, -17, 3, -19);
    set_colour(cr, hex(0x5a3a1c));
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    fruit_leaf(cr, 2, -16, -0.4);
}

void cherries(cairo_t* cr, double swing, const colour& c) {
    cairo_rotate(cr, swing);
    set_colour(cr, hex(0x4f7a24));
    cairo_set_line_width(cr, 2);
    // Both stalks are parts of one path and end at (4, -17), where the leaf is put on. They are
    // drawn before the balls, which cover their lower ends.
    cairo_move_to(cr, -8, 6);
    cairo_curve_to(cr, -6, -6, 0, -14, 4, -17);
    cairo_move_to(cr, 9, 8);
    cairo_curve_to(cr, 8, -4, 6, -12, 4, -17);
    cairo_stroke(cr);
    fruit_leaf(cr, 4, -17, 0.3);
    shiny_ball(cr, -8, 9, 9, c);
    shiny_ball(cr, 9, 10, 9, c);
}

void banana(cairo_t* cr, double swing) {
    // The 0.3 is a lasting tilt; the swing goes to either side of it.
    cairo_rotate(cr, swing - 0.3);
    smooth_open(cr, {{-15, -8}, {-10, 6}, {2, 12}, {15, 8}});
    // cairo_curve_to sets out from the current point, here the end of the outer edge at (15, 8),
    // and rounds the tip to (15, 2), where the inner edge begins. The three pieces have to share
    // these points.
    cairo_curve_to(cr, 17, 6, 17, 3, 15, 2);
    smooth_open(cr, {{15, 2}, {4, 4}, {-6, -2}, {-12, -12}});
    cairo_close_path(cr);
    set_linear(cr, 0, -8, hex(0xfff27a), 0, 12, hex(0xd9a416));
    cairo_fill_preserve(cr);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_move_to(cr, -15, -8);
    cairo_line_to(cr, -13, -14);
    set_colour(cr, hex(0x5a3a1c));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void strawberry(cairo_t* cr, double swing) {
    cairo_rotate(cr, swing);
    smooth_closed(cr,
                  {{0, 17}, {-11, 6}, {-15, -6}, {-8, -12}, {0, -11}, {8, -12}, {15, -6}, {11, 6}});
    set_radial(cr, -5, -5, 26, hex(0xff6a5a), hex(0xa0101c));
    cairo_fill_preserve(cr);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    set_colour(cr, hex(0xffe88a));
    for (int i = 0; i < 10; i++) {
        // Steps of 2.4 radians, close to the golden angle, keep neighbouring seeds from lining up,
        // while the distance goes through 3, 6, 9 and 12. The factors 0.8 and 0.7 and the shift by
        // 2 fit them to the fruit: seed 3 has r 12 and angle 7.2 and lands near (5.8, 8.7).
        double a = i * 2.4, r = 3 + (i % 4) * 3;
        ellipse_path(cr, std::cos(a) * r * 0.8, std::sin(a) * r * 0.7 + 2, 1.1, 1.5);
        cairo_fill(cr);
    }
    for (int i = 0; i < 5; i++) {
        cairo_save(cr);
        cairo_translate(cr, 0, -11);
        // Five leaves fan out from the top at -1.2, -0.6, 0, 0.6 and 1.2 radians, evenly to both
        // sides of upright.
        cairo_rotate(cr, -1.2 + i * 0.6);
        smooth_closed(cr, {{0, 0}, {-2, -4}, {0, -9}, {2, -4}});
        fill_stroke(cr, hex(0x3f9a2e), OUTLINE, 1.1);
        cairo_restore(cr);
    }
}

void orange(cairo_t* cr, double swing) {
    cairo_rotate(cr, swing);
    shiny_ball(cr, 0, 2, 15, hex(0xf59a1c));
    set_colour(cr, hex(0xc46a10, 0.6));
    for (int i = 0; i < 12; i++) {
        double a = i * 0.9;
        ellipse_path(cr, std::cos(a) * 9, 2 + std::sin(a) * 9, 0.9, 0.9);
        cairo_fill(cr);
    }
    fruit_leaf(cr, 1, -12, -0.6);
}

void dates(cairo_t* cr, double swing) {
    cairo_rotate(cr, swing);
    set_colour(cr, hex(0x8a5a22));
    cairo_set_line_width(cr, 2);
    // Each cairo_move_to starts a new line at the common point, so one stroke draws all three
    // stalks.
    cairo_move_to(cr, 0, -17);
    cairo_line_to(cr, -8, -4);
    cairo_move_to(cr, 0, -17);
    cairo_line_to(cr, 8, -3);
    cairo_move_to(cr, 0, -17);
    cairo_line_to(cr, 0, -2);
    cairo_stroke(cr);
    // The middle date comes last, so it lies on top of the outer two.
    const double at[3][2] = {{-8, 4}, {8, 5}, {0, 8}};
    for (const auto& p : at) {
        ellipse_path(cr, p[0], p[1], 6.5, 10);
        set_radial(cr, p[0] - 2, p[1] - 4, 13, hex(0xd1782e), hex(0x5e2a0e));
        cairo_fill_preserve(cr);
        set_colour(cr, OUTLINE);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

// Winter fruit.

void mandarin(cairo_t* cr, double swing) {
    cairo_rotate(cr, swing);
    ellipse_path(cr, 0, 2, 15.5, 13.5);
    set_radial(cr, -5, -3, 24, hex(0xffc04a), hex(0xc44e08));
    cairo_fill_preserve(cr);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    ellipse_path(cr, -6, -3, 4, 2.6);
    set_colour(cr, hex(0xffffff, 0.75));
    cairo_fill(cr);
    fruit_leaf(cr, 0, -10, -0.5);
    // An angle of -2.6 is nearly the mirror image of -0.5, as pi - 2.6 is about 0.54, so the two
    // leaves spread to the right and the left.
    fruit_leaf(cr, 0, -10, -2.6);
}

void cranberries(cairo_t* cr, double swing) {
    cairo_rotate(cr, swing);
    set_colour(cr, hex(0x5a3a1c));
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 0, -18);
    cairo_curve_to(cr, -2, -10, -8, -6, -10, 2);
    cairo_move_to(cr, 0, -18);
    cairo_curve_to(cr, 2, -8, 8, -4, 10, 4);
    cairo_move_to(cr, 0, -18);
    cairo_line_to(cr, 0, 6);
    cairo_stroke(cr);
    // Drawn in this order, the lower berries lie over the upper ones and over the ends of the
    // stalks.
    const double at[5][2] = {{-10, 4}, {10, 6}, {0, 8}, {-5, 13}, {6, 14}};
    for (const auto& p : at) {
        shiny_ball(cr, p[0], p[1], 6.5, hex(0xd01838));
    }
    // A sprig of holly.
    cairo_save(cr);
    cairo_translate(cr, 0, -17);
    for (double a : {-0.5, -2.6}) {
        cairo_save(cr);
        cairo_rotate(cr, a);
        smooth_closed(cr, {{0, 0}, {4, -3}, {8, -1}, {12, -4}, {13, 0}, {8, 2}, {4, 3}});
        fill_stroke(cr, hex(0x2f8a3a), OUTLINE, 1.2);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

void pear(cairo_t* cr, double swing) {
    cairo_rotate(cr, swing);
    smooth_closed(cr, {{0, -14},
                       {6, -11},
                       {8, -2},
                       {14, 8},
                       {10, 16},
                       {0, 18},
                       {-10, 16},
                       {-14, 8},
                       {-8, -2},
                       {-6, -11}});
    set_radial(cr, -5, 0, 26, hex(0xf2e27a), hex(0x8aa02a));
    cairo_fill_preserve(cr);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // The shine sits on the wide lower part of the pear, not near the top as on the round fruits.
    ellipse_path(cr, -6, 5, 3, 4.5);
    set_colour(cr, hex(0xffffff, 0.7));
    cairo_fill(cr);
    cairo_move_to(cr, 0, -14);
    cairo_curve_to(cr, 0, -17, 2, -18, 4, -19);
    set_colour(cr, hex(0x5a3a1c));
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    fruit_leaf(cr, 2, -17, -0.3);
}

void pomegranate(cairo_t* cr, double swing) {
    cairo_rotate(cr, swing);
    // The crown first, so the fruit's outline covers its root.
    polygon(cr, {{-6, -12}, {-7, -18}, {-3, -15}, {0, -19}, {3, -15}, {7, -18}, {6, -12}});
    fill_stroke(cr, hex(0xa8182a), OUTLINE, 1.4);
    ellipse_path(cr, 0, 3, 15.5, 14.5);
    set_radial(cr, -5, -3, 26, hex(0xff6a6a), hex(0x7a0a1e));
    cairo_fill_preserve(cr);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    ellipse_path(cr, -6, -3, 4, 3);
    set_colour(cr, hex(0xffffff, 0.75));
    cairo_fill(cr);
}

// Food that turns gravity: a glowing violet orb in a pale ring, with a bold
// arrow the way gravity will pull. No fruit of any set looks like it.
// `heading` is the arrow's angle (0 right, pi/2 down on the picture).
void gravity_orb(cairo_t* cr, double phase, double heading) {
    double pulse = std::sin(phase * 2 * M_PI);
    // The ring's radius swings between 16.4 and 18 once per cycle.
    double ring = 17.2 + 0.8 * pulse;
    ellipse_path(cr, 0, 0, ring, ring);
    set_colour(cr, OUTLINE);
    // The same circle is stroked twice. The pale stroke of 2.2 lies within the dark one of 4.2 and
    // leaves a dark line one pixel wide on each side.
    cairo_set_line_width(cr, 4.2);
    cairo_stroke_preserve(cr);
    set_colour(cr, hex(0xbff4ff));
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    ellipse_path(cr, 0, 0, 13.5, 13.5);
    set_radial(cr, -4, -5, 20, hex(0xc89aff), hex(0x3a127a));
    cairo_fill_preserve(cr);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // The arrow moves a little the way it points and back.
    cairo_save(cr);
    cairo_rotate(cr, heading);
    // As the rotation is already in force, this shift runs along the arrow's own direction
    // whatever the heading is. It goes from -1 to 2, so the arrow leans forward on average.
    cairo_translate(cr, 0.5 + 1.5 * pulse, 0);
    std::vector<pt> arrow = {{-11, -3.8}, {0, -3.8}, {0, -10.5}, {12, 0},
                             {0, 10.5},   {0, 3.8},  {-11, 3.8}};
    polygon(cr, arrow);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    set_colour(cr, hex(0xffffff));
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

rgba_image draw_killer(const set_theme& theme) {
    bool winter = theme.kind == set_kind::winter;
    // Winter's is a ball of ice, the others' one of iron; both glow and glare.
    colour spike_lit = winter ? hex(0xe8fbff) : hex(0x9aa0aa);
    colour spike_dark = winter ? hex(0x3a7aa8) : hex(0x2a2c34);
    colour core_dark = winter ? hex(0x0c2a6a) : hex(0x7a0c0c);
    colour glow_a = winter ? hex(0x3ab0ff) : hex(0xff5a3a);
    colour glow_b = winter ? hex(0xb8f0ff) : hex(0xffd04a);
    return strip(24, [=](cairo_t* cr, double phase) {
        double spin = phase * 2 * M_PI / 8;  // eight spikes: one step of them per cycle
        cairo_rotate(cr, spin);
        cairo_new_path(cr);
        for (int i = 0; i < 16; i++) {
            double a = i * M_PI / 8;
            // Even points are the tips of the spikes and odd ones the notches between them, which
            // makes eight spikes from 16 points. The core drawn next has the same radius as the
            // notches, 11, so it fills the star's middle.
            double r = i % 2 == 0 ? 18.5 : 11;
            if (i == 0) {
                cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
            } else {
                cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
            }
        }
        cairo_close_path(cr);
        set_radial(cr, -4, -4, 22, spike_lit, spike_dark);
        cairo_fill_preserve(cr);
        set_colour(cr, OUTLINE);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        ellipse_path(cr, 0, 0, 11, 11);
        // Runs between 0 and 1: it is 0.5 at the start, 1 after a quarter of the cycle and 0 after
        // three quarters, and so comes back to its start with the last frame.
        double glow = 0.5 + 0.5 * std::sin(phase * 2 * M_PI);
        set_radial(cr, -3, -3, 14, mix(glow_a, glow_b, glow), core_dark);
        cairo_fill_preserve(cr);
        set_colour(cr, OUTLINE);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        // Angry eyes.
        cairo_rotate(cr, -spin);
        set_colour(cr, hex(0x1a0606));
        // s is -1 and then 1 and mirrors one triangle to the other side.
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, s * 2, -3);
            cairo_line_to(cr, s * 7, -6);
            cairo_line_to(cr, s * 6, -1);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    });
}

rgba_image draw_exit(const set_theme& theme) {
    // Winter's flower is a snow rose, white with a blush.
    colour petal_tip = theme.kind == set_kind::winter ? hex(0xffa8c8) : hex(0xb9a4ff);
    return strip(24, [=](cairo_t* cr, double phase) {
        // A turning flower with a bright heart.
        cairo_save(cr);
        // Six equal petals: a sixth of a turn per cycle brings each to the place of the next, so
        // the loop closes without a jump. Each petal's gradient is set in its own turned
        // coordinates, which keeps them alike.
        cairo_rotate(cr, phase * 2 * M_PI / 6);
        for (int i = 0; i < 6; i++) {
            cairo_save(cr);
            cairo_rotate(cr, i * M_PI / 3);
            smooth_closed(cr, {{0, -3}, {6, -10}, {0, -18.5}, {-6, -10}});
            set_linear(cr, 0, -3, hex(0xffffff), 0, -18, petal_tip);
            cairo_fill_preserve(cr);
            set_colour(cr, OUTLINE);
            cairo_set_line_width(cr, 1.4);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        cairo_restore(cr);
        // Beats twice per cycle, with a radius from 5.3 to 7.7. The heart is drawn over the petals
        // and hides where they meet.
        double pulse = 6.5 + 1.2 * std::sin(phase * 4 * M_PI);
        ellipse_path(cr, 0, 0, pulse, pulse);
        set_radial(cr, -2, -2, pulse * 1.4, hex(0xfffbd0), hex(0xf0a010));
        cairo_fill_preserve(cr);
        set_colour(cr, OUTLINE);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    });
}

int food_kinds(const set_theme&) {
    // The four extra kinds are the gravity foods, numbered right after the ordinary ones. The 4
    // must agree with the headings in draw_food.
    return ORDINARY_FOOD_KINDS + 4;
}

namespace {

// The wrappers fix the colour, so that these fruits have the same signature as the others and fit
// into a basket.
void red_apple(cairo_t* cr, double swing) {
    apple(cr, swing, hex(0xe23a2a));
}

void green_apple(cairo_t* cr, double swing) {
    apple(cr, swing, hex(0x9bd13a));
}

void red_cherries(cairo_t* cr, double swing) {
    cherries(cr, swing, hex(0xc8102e));
}

// A set's fruits: those of kinds 1, 2 and 3, and the one of every other kind.
struct fruit_basket {
    void (*first)(cairo_t*, double);
    void (*second)(cairo_t*, double);
    void (*third)(cairo_t*, double);
    void (*other)(cairo_t*, double);
};

// The painters are called without a test for null, so a basket has to fill all four places.
constexpr fruit_basket MEADOW_FRUIT = {red_apple, red_cherries, banana, strawberry};
constexpr fruit_basket DESERT_FRUIT = {green_apple, dates, banana, orange};
constexpr fruit_basket WINTER_FRUIT = {mandarin, cranberries, pear, pomegranate};

void fruit(cairo_t* cr, const fruit_basket& basket, int kind, double swing) {
    switch (kind) {
        case 1:
            basket.first(cr, swing);
            break;
        case 2:
            basket.second(cr, swing);
            break;
        case 3:
            basket.third(cr, swing);
            break;
        default:
            basket.other(cr, swing);
            break;
    }
}

}  // namespace

rgba_image draw_food(const set_theme& theme, int kind) {
    if (kind > ORDINARY_FOOD_KINDS) {
        // Up, down, left, right: the order of the gravity settings.
        const double headings[4] = {-M_PI / 2, M_PI / 2, M_PI, 0};
        // The first gravity kind is ORDINARY_FOOD_KINDS + 1 and gives index 0, up. The index is
        // not checked, so kind must not exceed food_kinds().
        double heading = headings[kind - ORDINARY_FOOD_KINDS - 1];
        return strip(20, [=](cairo_t* cr, double phase) { gravity_orb(cr, phase, heading); });
    }
    set_kind set = theme.kind;
    return strip(20, [=](cairo_t* cr, double phase) {
        // Up to 0.22 radians, about 13 degrees, to either side. Of the 20 frames, 0 and 10 are
        // upright, while 5 and 15 are the extremes.
        double swing = 0.22 * std::sin(phase * 2 * M_PI);
        if (set == set_kind::meadow) {
            fruit(cr, MEADOW_FRUIT, kind, swing);
        } else if (set == set_kind::desert) {
            fruit(cr, DESERT_FRUIT, kind, swing);
        } else {
            // Taken for any set that is neither meadow nor desert, so a new set would get the
            // winter fruits until it has a branch of its own.
            fruit(cr, WINTER_FRUIT, kind, swing);
        }
    });
}

rgba_image draw_view_frame(const set_theme& theme) {
    canvas cv(64, 64);
    cairo_t* cr = cv.cr();
    colour base = theme.kind == set_kind::desert   ? hex(0x5a3f2a)
                  : theme.kind == set_kind::winter ? hex(0x34465e)
                                                   : hex(0x2c3442);
    cairo_rectangle(cr, 0, 0, 64, 64);
    set_colour(cr, base);
    cairo_fill(cr);
    // Raised plates with rivets in a brick bond; copies one tile left and
    // right keep the tile seamless.
    for (int row = 0; row < 2; row++) {
        for (int col = 0; col < 2; col++) {
            double y = row * 32;
            for (int wrap = -1; wrap <= 1; wrap++) {
                // The second row is shifted by 16, so its second plate starts at 48 and runs over
                // the right border at 64. Its copy at 48 - 64 = -16 supplies the missing part at
                // the left. Nothing crosses the top or bottom, as the plates end 2 pixels inside
                // their 32-pixel rows.
                double x = col * 32 + row * 16 + wrap * 64;
                rounded_rect(cr, x + 2, y + 2, 28, 28, 4);
                set_linear(cr, 0, y, shade(base, 0.25), 0, y + 30, shade(base, -0.3));
                cairo_fill(cr);
                for (int r = 0; r < 4; r++) {
                    // r % 2 chooses the column and r / 2 the row, 7 or 25 from the cell's corner,
                    // so the four rivets lie evenly about the plate's centre at 16.
                    ellipse_path(cr, x + 7 + (r % 2) * 18, y + 7 + (r / 2) * 18, 2, 2);
                    set_colour(cr, shade(base, 0.5));
                    cairo_fill(cr);
                }
            }
        }
    }
    return cv.image();
}

rgba_image draw_colours(const set_theme& t) {
    // In the picture a colour is told apart by its place alone, so this order is part of the
    // format: band 0 is the ground, band 8 the killer.
    const std::uint32_t rows[9] = {t.nav_ground, t.nav_sky,  t.nav_frame, t.nav_kept,  t.nav_bike1,
                                   t.nav_bike2,  t.nav_exit, t.nav_food,  t.nav_killer};
    rgba_image img(13, 12 * 9);
    for (int band = 0; band < 9; band++) {
        // The theme's colours are 0xRRGGBB; each cast keeps the lowest byte of the shifted value,
        // so 0x123456 gives 0x12, 0x34 and 0x56.
        rgba c{std::uint8_t(rows[band] >> 16), std::uint8_t(rows[band] >> 8),
               std::uint8_t(rows[band]), 255};
        // Bands are 12 rows high, so band 2 fills rows 24 to 35 and the nine of them take up the
        // height of 108 exactly.
        for (int y = band * 12; y < band * 12 + 12; y++) {
            for (int x = 0; x < img.w; x++) {
                img.at(x, y) = c;
            }
        }
    }
    return img;
}
