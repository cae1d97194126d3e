// The winter set's decorations. They carry the names (and sizes) of the
// meadow and desert sets' pictures, so that a level made for either set
// can be shown in winter: the pine is a snowy pine, the cactus an ice spire,
// the palm a snowman, the pyramid an igloo.

#include <cmath>

#include "decoration_kit.h"
#include "paint.h"

namespace {

const colour OUTLINE = DECORATION_OUTLINE;
const colour SNOW = hex(0xf6faff);
// SNOW is the lit end of the snow gradients and SNOW_SHADE the shadowed end, so a change to either
// alters the pieces that use the pair together.
const colour SNOW_SHADE = hex(0xb8cce6);
const colour BARK = hex(0x4a3626);

// Snow lying on something: a soft lump over the points (left to right along
// the top it lies on), thickness t, lit from above.
void snow_on(cairo_t* cr, const std::vector<pt>& top, double t) {
    // The outline goes out along the top raised by 0.55 t and comes back lowered by 0.45 t, so the
    // lump is t thick and sits slightly proud of its support. With t = 4, a point at y = 16 gives
    // edges at 13.8 and 17.8.
    std::vector<pt> shape;
    for (const pt& p : top) {
        shape.push_back({p.x, p.y - t * 0.55});
    }
    // The way back must run in reverse; in the same direction the outline would cross itself.
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
        shape.push_back({it->x, it->y + t * 0.45});
    }
    smooth_closed(cr, shape);
    // The shading is placed by the first point's height alone, not by the whole line. It also
    // means top must hold at least one point, since front() on an empty vector is undefined.
    set_linear(cr, 0, top.front().y - t, SNOW, 0, top.front().y + t, SNOW_SHADE);
    cairo_fill_preserve(cr);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// A bare branch and its twigs, with snow along their tops.
void branch(cairo_t* cr, double x, double y, double angle, double length, double width, int depth,
            rng& r, std::vector<std::vector<pt>>& snow) {
    // Angles are in radians and y grows downwards, so -M_PI / 2 points straight up: with length 20
    // the end lies at (x, y - 20).
    double x2 = x + std::cos(angle) * length, y2 = y + std::sin(angle) * length;
    // The dark line goes down first, 2.5 wider, and the bark over it, which leaves a rim of 1.25
    // on each side. The round caps close the gaps where twigs meet at an angle.
    for (int pass = 0; pass < 2; pass++) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x2, y2);
        set_colour(cr, pass ? BARK : OUTLINE);
        cairo_set_line_width(cr, width + (pass ? 0 : 2.5));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // Snow stays only on branches longer than 12 that lean more than about 20 degrees from upright
    // (cosine above 0.35). It is collected here rather than drawn, because twigs drawn later would
    // paint over it.
    if (std::fabs(std::cos(angle)) > 0.35 && length > 12) {
        snow.push_back({{x, y - width * 0.5},
                        {(x + x2) / 2, (y + y2) / 2 - width * 0.5},
                        {x2, y2 - width * 0.4}});
    }
    // Depth counts the forks still to come. Depth 3 gives 1 + 2 + 4 + 8 = 15 pieces, depth 2 gives
    // 7.
    if (depth == 0) {
        return;
    }
    for (int side = -1; side <= 1; side += 2) {
        // The angle is drawn before the length, and the whole left side is finished before the
        // right one starts. An extra draw anywhere here would therefore reshape the twigs that
        // follow.
        double a = angle + side * r.uniform(0.35, 0.7);
        // Width shrinks by a fixed 0.62 at each fork, so a branch of 10 goes to 6.2, 3.8 and 2.4,
        // while the length shrinks by a random factor.
        branch(cr, x2, y2, a, length * r.uniform(0.6, 0.75), width * 0.62, depth - 1, r, snow);
    }
}

void bare_tree(cairo_t* cr, double w, double h) {
    rng r(301);
    // The three limbs share this list and the random generator, so their order affects the shape
    // of the tree. The snow goes on after the last limb and thus lies over them.
    std::vector<std::vector<pt>> snow;
    trunk(cr, w / 2, h * 0.55, h, 16, BARK);
    branch(cr, w / 2, h * 0.6, -M_PI / 2, h * 0.22, 10, 3, r, snow);
    branch(cr, w / 2, h * 0.68, -M_PI / 2 - 0.75, h * 0.2, 7, 2, r, snow);
    branch(cr, w / 2, h * 0.7, -M_PI / 2 + 0.8, h * 0.2, 7, 2, r, snow);
    for (const auto& s : snow) {
        snow_on(cr, s, 4);
    }
}

void snowy_pine(cairo_t* cr, double w, double h) {
    double m = w / 2;
    trunk(cr, m, h * 0.78, h, 14, BARK);
    // Tiers are painted from the top down, 34 apart and 52 tall, so each one covers the lowest 18
    // of the tier above at its middle. The half-widths are 16, 25, 34 and 43; the last fills a
    // width of 90 nearly to the edges, and the offsets do not scale with w or h.
    for (int i = 0; i < 4; i++) {
        double y = 10 + i * 34, hw = 16 + i * 9;
        polygon(cr, {{m, y}, {m + hw, y + 52}, {m - hw, y + 52}});
        set_linear(cr, m - hw, 0, hex(0x2a6a44), m + hw, 0, hex(0x123c28));
        cairo_fill_preserve(cr);
        set_colour(cr, OUTLINE);
        cairo_set_line_width(cr, 3);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        // Snow lying on the tier's lower branches, and on the tip.
        smooth_closed(cr, {{m - hw * 0.98, y + 51},
                           {m - hw * 0.55, y + 37},
                           {m, y + 32},
                           {m + hw * 0.55, y + 37},
                           {m + hw * 0.98, y + 51},
                           {m + hw * 0.5, y + 45},
                           {m, y + 42},
                           {m - hw * 0.5, y + 45}});
        // The gradient runs over just the height of this tier's snow, from y + 32 to y + 51, so
        // the four bands are shaded alike.
        set_linear(cr, 0, y + 32, SNOW, 0, y + 51, SNOW_SHADE);
        cairo_fill_preserve(cr);
        set_colour(cr, OUTLINE);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // The tip's cap comes after the loop so that no tier covers it. It starts at 9, one above the
    // first tier's point at 10.
    polygon(cr, {{m, 9}, {m + 6, 20}, {m, 18}, {m - 6, 20}});
    fill_stroke(cr, SNOW, OUTLINE, 2);
}

void snow_mound(cairo_t* cr, double w, double h) {
    rng r(311);
    cairo_set_line_width(cr, 2);
    // Twigs come before the mound because they start at h * 0.6, inside it: the snow hides their
    // feet and leaves only what sticks out above.
    for (int i = 0; i < 6; i++) {
        double x = w * r.uniform(0.2, 0.8);
        cairo_move_to(cr, x, h * 0.6);
        // Drawn one at a time so that every compiler takes them in the same order.
        double top = r.uniform(2, h * 0.3);
        double reach = r.uniform(-16, 16);
        cairo_line_to(cr, x + reach, top);
        set_colour(cr, BARK);
        cairo_stroke(cr);
    }
    smooth_closed(cr, {{3, h - 2},
                       {8, h * 0.5},
                       {w * 0.35, h * 0.28},
                       {w * 0.7, h * 0.34},
                       {w - 6, h * 0.55},
                       {w - 3, h - 2}});
    set_linear(cr, 0, h * 0.3, SNOW, 0, h, SNOW_SHADE);
    cairo_fill_preserve(cr);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // The berries are drawn last to lie on the snow. Their range keeps them within the body of the
    // mound: at 90 by 52, x is 22.5 to 67.5 and y is 18.2 to 28.6.
    for (int i = 0; i < 7; i++) {
        double y = h * r.uniform(0.35, 0.55);
        double x = w * r.uniform(0.25, 0.75);
        ellipse_path(cr, x, y, 2.6, 2.6);
        fill_stroke(cr, hex(0xd42030), OUTLINE, 1);
    }
}

void snowdrops(cairo_t* cr, double w, double h) {
    rng r(321);
    for (int i = 0; i < 7; i++) {
        double x = 6 + i * (w - 12) / 6, top = r.uniform(6, 14);
        // Odd stems lean right and even ones left, by 4 to 7. The height is drawn just before
        // this, so swapping the two draws would change the picture.
        double lean = r.uniform(4, 7) * (i % 2 ? 1 : -1);
        cairo_move_to(cr, x, h);
        // The second control point lies 4 above the end, so the stem arches over and comes down
        // into the bell.
        cairo_curve_to(cr, x, top, x + lean * 0.5, top - 4, x + lean, top);
        set_colour(cr, hex(0x3a8a3a));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The drooping white bell.
        smooth_closed(cr, {{x + lean - 3, top},
                           {x + lean, top - 1},
                           {x + lean + 3, top},
                           {x + lean + 2.5, top + 7},
                           {x + lean, top + 9},
                           {x + lean - 2.5, top + 7}});
        fill_stroke(cr, hex(0xffffff), OUTLINE, 1.3);
    }
    // The curve is open along the top of the drift, and closing it adds the straight bottom edge.
    // Drawn last, it buries the feet of the stems.
    smooth_open(cr, {{0, h}, {w * 0.3, h - 6}, {w * 0.7, h - 5}, {w, h}});
    cairo_close_path(cr);
    fill_stroke(cr, SNOW, OUTLINE, 1.5);
}

void snowy_rock(cairo_t* cr, double w, double h, std::uint32_t seed) {
    // The seed goes to the rock alone. The snow line below uses fixed fractions of the size and
    // knows nothing of the rock's outline, so a change to the rock's shape may call for new
    // fractions.
    rock(cr, w, h, hex(0x7e8a9a), seed);
    snow_on(
        cr,
        {{w * 0.16, h * 0.42}, {w * 0.35, h * 0.14}, {w * 0.62, h * 0.18}, {w * 0.85, h * 0.44}},
        h * 0.14);
}

void snowy_fence(cairo_t* cr, double w, double h) {
    for (int i = 0; i < 5; i++) {
        rounded_rect(cr, 4 + i * 32, 6, 10, h - 6, 3);
        fill_stroke(cr, hex(0x8a6a4a), OUTLINE, 2.5);
    }
    // The rails go over the posts, and each gets its snow at once. The middle snow point is 1
    // higher, which gives the lump a slight arch.
    for (double y : {16.0, 34.0}) {
        rounded_rect(cr, 1, y, w - 2, 7, 2);
        fill_stroke(cr, hex(0x7a5a3c), OUTLINE, 2.5);
        snow_on(cr, {{3, y}, {w / 2, y - 1}, {w - 3, y}}, 4);
    }
    for (int i = 0; i < 5; i++) {
        // The cap starts 1 to the left of the post and is 12 wide over a post of 10, so it
        // overhangs by 1 on both sides.
        double x = 3 + i * 32.0;
        snow_on(cr, {{x, 6}, {x + 6, 3}, {x + 12, 6}}, 4);
    }
}

void log_cabin(cairo_t* cr, double w, double h) {
    // Walls of logs.
    for (int i = 0; i < 7; i++) {
        // The logs are 11 high and stacked without gaps, from 62 to 139, which suits a height of
        // 140. Each has its own gradient so that it looks round. The top log begins above the
        // eaves at 68 and is partly covered by the roof.
        double y = 62 + i * 11;
        rounded_rect(cr, 16, y, w - 32, 11, 5);
        set_linear(cr, 0, y, hex(0xa8764a), 0, y + 11, hex(0x6a4428));
        cairo_fill_preserve(cr);
        set_colour(cr, OUTLINE);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // The chimney has to come before the roof, whose slope then hides its foot: at a width of 150
    // the roof edge crosses it at about 36 to 47, and the chimney reaches down to 52.
    cairo_rectangle(cr, 104, 16, 14, 36);
    fill_stroke(cr, hex(0x8a4a3a), OUTLINE, 2.5);
    polygon(cr, {{4, 68}, {w / 2, 14}, {w - 4, 68}});
    fill_stroke(cr, hex(0x5a3a2a), OUTLINE, 3);
    // The snow on the roof hangs over its edges.
    smooth_closed(cr, {{0, 70}, {w / 2, 8}, {w, 70}, {w - 14, 74}, {w / 2, 24}, {14, 74}});
    set_linear(cr, 0, 8, SNOW, 0, 74, SNOW_SHADE);
    cairo_fill_preserve(cr);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // The chimney's own snow waits until the roof and its snow are done, and overhangs the chimney
    // by 1 on each side.
    snow_on(cr, {{103, 14}, {111, 11}, {119, 14}}, 5);
    rounded_rect(cr, 64, 98, 24, h - 98, 3);
    fill_stroke(cr, hex(0x4a2e1a), OUTLINE, 2.5);
    for (double x : {28.0, 100.0}) {
        cairo_rectangle(cr, x, 84, 22, 22);
        // The glow is centred on the pane, and its radius of 16 just exceeds the 15.6 from the
        // centre to a corner, so the gradient reaches across the whole window.
        set_radial(cr, x + 11, 95, 16, hex(0xfff2a0), hex(0xf0a030));
        cairo_fill_preserve(cr);
        set_colour(cr, OUTLINE);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // Both glazing bars go into one path and are stroked in the outline colour still set from
        // the frame; only the width changes.
        cairo_move_to(cr, x + 11, 84);
        cairo_line_to(cr, x + 11, 106);
        cairo_move_to(cr, x, 95);
        cairo_line_to(cr, x + 22, 95);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

// Far mountains: peaks of blue-grey rock under snow.
void mountains(cairo_t* cr, double w, double h, std::uint32_t seed) {
    rng r(seed);
    std::vector<pt> ridge = {{0, h}};
    const int peaks = 4;
    // Nine points make four peaks: odd i is a peak, even i a valley. At 320 by 110 the points are
    // 40 apart, with peaks at y 5.5 to 33 and inner valleys at 49.5 to 71.5.
    for (int i = 0; i <= peaks * 2; i++) {
        double x = w * i / (peaks * 2.0);
        bool peak = i % 2 == 1;
        double y = peak ? h * r.uniform(0.05, 0.3) : h * r.uniform(0.45, 0.65);
        // The two ends are fixed low so that the range tapers off at the sides. Their random
        // heights have been drawn already, so the ends still use up numbers from the sequence.
        if (i == 0 || i == peaks * 2) {
            y = h * 0.8;
        }
        ridge.push_back({x, y});
    }
    ridge.push_back({w, h});
    polygon(cr, ridge);
    cairo_save(cr);
    // The clip keeps the ragged snow caps inside the ridge. The path is preserved because the fill
    // below needs it too.
    cairo_clip_preserve(cr);
    set_linear(cr, 0, 0, hex(0x8ea4c0), 0, h, hex(0x5c7090));
    cairo_fill(cr);
    // Snow over the upper part of every slope.
    // ridge[0] is the lower-left corner, so the peaks have even indices.
    for (std::size_t i = 2; i + 1 < ridge.size(); i += 2) {
        pt a = ridge[i - 1], p = ridge[i], b = ridge[i + 1];
        // The snow reaches 45 percent of the way down each slope. From a peak at y = 20 to a
        // valley at 60 it ends at 38.
        pt sa = {p.x + (a.x - p.x) * 0.45, p.y + (a.y - p.y) * 0.45};
        pt sb = {p.x + (b.x - p.x) * 0.45, p.y + (b.y - p.y) * 0.45};
        // A ragged snow line from one slope to the other.
        std::vector<pt> cap = {sa, p, sb};
        for (int k = 1; k < 5; k++) {
            double t = k / 5.0;
            // The edge runs back from the right slope to the left, with odd steps 7 lower and even
            // ones 1 higher. If both ends are at 38 the points are at 45, 37, 45 and 37.
            cap.push_back({sb.x + (sa.x - sb.x) * t, sb.y + (sa.y - sb.y) * t + (k % 2 ? 7 : -1)});
        }
        polygon(cr, cap);
        set_colour(cr, hex(0xf0f6ff));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void winter_sun(cairo_t* cr, double s) {
    double m = s / 2;
    // The halo goes first and fades to fully transparent at m, so it has no visible rim; the disc
    // of half that size is then laid over it.
    ellipse_path(cr, m, m, m * 0.98, m * 0.98);
    set_radial(cr, m, m, m, hex(0xfff6d0, 0.55), hex(0xfff6d0, 0.0));
    cairo_fill(cr);
    ellipse_path(cr, m, m, m * 0.5, m * 0.5);
    set_radial(cr, m * 0.9, m * 0.9, m * 0.6, hex(0xffffff), hex(0xffe8a0));
    cairo_fill(cr);
}

void snowman(cairo_t* cr, double w, double h) {
    // Nearly everything is measured in u, so one drawing serves both the 36 by 40 picture (u = 1)
    // and the 150 by 190 one (u = 4.75). The arms reach 15 u to each side, so w must be a little
    // over three quarters of h.
    double m = w / 2, u = h / 40;  // u: one fortieth of the height
    // Stick arms behind the body.
    cairo_set_line_width(cr, 1.2 * u);
    set_colour(cr, BARK);
    cairo_move_to(cr, m - 5 * u, 20 * u);
    cairo_line_to(cr, m - 15 * u, 14 * u);
    cairo_move_to(cr, m + 5 * u, 20 * u);
    cairo_line_to(cr, m + 15 * u, 13 * u);
    cairo_stroke(cr);
    // Each row is the centre height and radius in u, from the bottom ball to the head, so that the
    // upper balls overlap the lower ones.
    const double balls[3][2] = {{31, 9}, {19, 6.8}, {9.5, 5}};
    for (const auto& b : balls) {
        ellipse_path(cr, m, b[0] * u, b[1] * u, b[1] * u * 0.95);
        // The light sits up and to the left by 0.4 of the radius. The farthest edge is then about
        // 1.57 radii away, so a gradient of 1.6 radii covers the ball.
        set_radial(cr, m - b[1] * u * 0.4, (b[0] - b[1] * 0.4) * u, b[1] * u * 1.6, SNOW,
                   SNOW_SHADE);
        cairo_fill_preserve(cr);
        set_colour(cr, OUTLINE);
        // The lower limit keeps the outline visible on the small picture: 0.6 u would be 0.6 there
        // but becomes 1.5, while the large one gets 2.85.
        cairo_set_line_width(cr, std::max(1.5, 0.6 * u));
        cairo_stroke(cr);
    }
    // Scarf, hat, eyes and a carrot.
    rounded_rect(cr, m - 6 * u, 13.2 * u, 12 * u, 2.6 * u, u);
    fill_stroke(cr, hex(0xd8302a), OUTLINE, std::max(1.0, 0.4 * u));
    rounded_rect(cr, m - 4.2 * u, 1 * u, 8.4 * u, 5 * u, 0.6 * u);
    fill_stroke(cr, hex(0x26262c), OUTLINE, std::max(1.0, 0.4 * u));
    // The brim follows the crown and covers its lower edge, since the crown ends at 6 u and the
    // brim starts at 5.4 u.
    rounded_rect(cr, m - 6 * u, 5.4 * u, 12 * u, 1.6 * u, 0.6 * u);
    fill_stroke(cr, hex(0x26262c), OUTLINE, std::max(1.0, 0.4 * u));
    for (int s = -1; s <= 1; s += 2) {
        ellipse_path(cr, m + s * 1.8 * u, 8.8 * u, 0.8 * u, 0.8 * u);
        set_colour(cr, OUTLINE);
        cairo_fill(cr);
    }
    polygon(cr, {{m, 10 * u}, {m + 6 * u, 11 * u}, {m, 11.6 * u}});
    fill_stroke(cr, hex(0xff8a1a), OUTLINE, std::max(1.0, 0.3 * u));
    // The buttons, at 17, 19.6 and 22.2 u, fall on the middle ball just below the scarf.
    for (int i = 0; i < 3; i++) {
        ellipse_path(cr, m, (17 + i * 2.6) * u, 0.8 * u, 0.8 * u);
        set_colour(cr, OUTLINE);
        cairo_fill(cr);
    }
}

void frozen_tuft(cairo_t* cr, double w, double h) {
    rng r(331);
    // Dry stalks poking through the snow, each leaning a little.
    for (int i = 0; i < 12; i++) {
        double x = 5 + i * (w - 10) / 11;
        // A lean of at most 4 keeps the outer stalks, which stand 5 from the edges, inside the
        // picture. At a height of 30 their tips are at 2 to 13.5, well above the drift, whose
        // points are no higher than 21.
        double lean = r.uniform(-4, 4), top = r.uniform(2, h * 0.45);
        cairo_move_to(cr, x, h);
        cairo_curve_to(cr, x, h * 0.6, x + lean * 0.5, top + 6, x + lean, top);
        set_colour(cr, i % 2 ? hex(0xb89a5a) : hex(0xd8c080));
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
    }
    smooth_open(cr, {{0, h}, {w * 0.25, h - 8}, {w * 0.6, h - 9}, {w, h}});
    cairo_close_path(cr);
    fill_stroke(cr, SNOW, OUTLINE, 1.5);
}

// Crystals of ice standing together: (x, height, width, lean) each.
void ice_spire(cairo_t* cr, double w, double h, const std::vector<std::vector<double>>& crystals) {
    for (const std::vector<double>& c : crystals) {
        // Each crystal must have four values, as nothing checks the count. With h = 150, {62, 104,
        // 18, 5} gives a tip at (67, 46), shoulders at (58, 55) and (76, 55), and a foot from 53
        // to 71. The lean moves the top but not the foot.
        double x = c[0], top = h - c[1], half = c[2] / 2, lean = c[3];
        std::vector<pt> body = {{x - half, h},
                                {x - half + lean, top + half},
                                {x + lean, top},
                                {x + half + lean, top + half},
                                {x + half, h}};
        polygon(cr, body);
        set_linear(cr, x - half, 0, hex(0xe8fbff), x + half, 0, hex(0x6ab0d8));
        cairo_fill_preserve(cr);
        set_colour(cr, OUTLINE);
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        // A lit facet.
        polygon(cr, {{x - half * 0.5, h - 2},
                     {x - half * 0.5 + lean, top + half},
                     {x + lean, top + 2},
                     {x + lean * 0.9, h - 2}});
        set_colour(cr, hex(0xffffff, 0.45));
        cairo_fill(cr);
    }
    // The drift covers the flat feet of the crystals, so it has to follow the loop.
    smooth_open(cr, {{0, h}, {w * 0.3, h - 6}, {w * 0.7, h - 6}, {w, h}});
    cairo_close_path(cr);
    fill_stroke(cr, SNOW, OUTLINE, 1.5);
}

void igloo(cairo_t* cr, double w, double h) {
    double m = w / 2;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 6, h);
    // The curve does not reach its control points: the top of the dome is at 0.325 h, about 42 for
    // a height of 130, not at 0.1 h.
    cairo_curve_to(cr, 6, h * 0.1, w - 6, h * 0.1, w - 6, h);
    cairo_close_path(cr);
    // With the dome as the clip, the block lines can run right across the picture and are cut off
    // at its edge.
    cairo_clip_preserve(cr);
    set_linear(cr, 0, 0, hex(0xf2f8ff), 0, h, hex(0xc4d6ec));
    cairo_fill(cr);
    // Rows of blocks.
    set_colour(cr, hex(0x9ab4d4));
    cairo_set_line_width(cr, 2);
    for (int row = 0; row < 5; row++) {
        double y = h - row * h / 5.2;
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
        cairo_stroke(cr);
        for (int k = 0; k < 9; k++) {
            // Odd rows shift by half a block, as in brickwork: at a width of 260 a block is 32.5
            // wide and the shift is 16.25.
            double x = k * w / 8 + (row % 2) * w / 16;
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x, y - h / 5.2);
            cairo_stroke(cr);
        }
    }
    // The clip must go before the outline is stroked, or the outer half of the line would be cut
    // away. The fill used up the dome's path, so the curve is given again.
    cairo_restore(cr);
    cairo_move_to(cr, 6, h);
    cairo_curve_to(cr, 6, h * 0.1, w - 6, h * 0.1, w - 6, h);
    set_colour(cr, hex(0x7a94b8));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The doorway.
    cairo_new_path(cr);
    cairo_move_to(cr, m - 26, h);
    cairo_curve_to(cr, m - 26, h - 50, m + 26, h - 50, m + 26, h);
    cairo_close_path(cr);
    set_colour(cr, hex(0x3a4e6e));
    cairo_fill(cr);
}

void snowball_pile(cairo_t* cr, double w, double h) {
    // Each row is centre x, centre y and radius. The two lower balls come first, so the top one
    // rests in front of them.
    const double balls[3][3] = {
        {w * 0.3, h * 0.7, h * 0.28}, {w * 0.7, h * 0.7, h * 0.28}, {w * 0.5, h * 0.33, h * 0.27}};
    for (const auto& b : balls) {
        ellipse_path(cr, b[0], b[1], b[2], b[2]);
        set_radial(cr, b[0] - b[2] * 0.4, b[1] - b[2] * 0.4, b[2] * 1.6, SNOW, SNOW_SHADE);
        cairo_fill_preserve(cr);
        set_colour(cr, OUTLINE);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

void expedition_tent(cairo_t* cr, double w, double h) {
    polygon(cr, {{4, h}, {w / 2, 8}, {w - 4, h}});
    set_linear(cr, 0, 0, hex(0xff9a3a), w, 0, hex(0xc05a14));
    cairo_fill_preserve(cr);
    set_colour(cr, OUTLINE);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    polygon(cr, {{w / 2, 30}, {w / 2 + 18, h}, {w / 2 - 18, h}});
    fill_stroke(cr, hex(0x4a2a16), OUTLINE, 3);
    // These points follow the slopes of the tent at its 130 by 80 size: 30 from the middle the
    // canvas edge is at about 43 and the snow line at 42.
    snow_on(cr, {{w / 2 - 30, 42}, {w / 2, 12}, {w / 2 + 30, 42}}, 6);
    smooth_open(cr, {{0, h}, {w * 0.2, h - 7}, {w * 0.5, h - 4}, {w * 0.8, h - 8}, {w, h}});
    cairo_close_path(cr);
    fill_stroke(cr, SNOW, OUTLINE, 2);
}

void snowflake(cairo_t* cr, double s) {
    double m = s / 2, r = s * 0.46;
    // The whole flake is stroked dark and then light. Doing both passes arm by arm would lay dark
    // edges over light lines where the arms meet in the centre.
    for (int pass = 0; pass < 2; pass++) {
        set_colour(cr, pass ? hex(0xe8f8ff) : OUTLINE);
        cairo_set_line_width(cr, pass ? 2.6 : 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 6; i++) {
            double a = i * M_PI / 3, c = std::cos(a), si = std::sin(a);
            cairo_move_to(cr, m, m);
            cairo_line_to(cr, m + c * r, m + si * r);
            for (double at : {0.45, 0.72}) {
                // Side twigs shorten towards the tip. With s = 50 the arm is 23 long, and its
                // twigs are about 10.1 at the inner place and 5.2 at the outer.
                double bx = m + c * r * at, by = m + si * r * at, len = r * (1 - at) * 0.8;
                for (int side = -1; side <= 1; side += 2) {
                    double b = a + side * 0.9;
                    cairo_move_to(cr, bx, by);
                    cairo_line_to(cr, bx + std::cos(b) * len, by + std::sin(b) * len);
                }
            }
        }
        cairo_stroke(cr);
    }
}

void sled(cairo_t* cr, double w, double h) {
    // The runner, curled up at the front.
    cairo_move_to(cr, 4, h - 4);
    cairo_line_to(cr, w - 12, h - 4);
    cairo_curve_to(cr, w - 2, h - 4, w - 2, h - 16, w - 10, h - 14);
    for (int pass = 0; pass < 2; pass++) {
        set_colour(cr, pass ? hex(0xb8242a) : OUTLINE);
        cairo_set_line_width(cr, pass ? 2.5 : 5);
        // The path is kept because both passes stroke the same runner.
        cairo_stroke_preserve(cr);
    }
    // The preserved runner path has to be dropped here, or the first strut's fill would include
    // it.
    cairo_new_path(cr);
    for (double x : {14.0, w - 20}) {
        cairo_rectangle(cr, x, h - 12, 4, 8);
        fill_stroke(cr, hex(0x8a5a30), OUTLINE, 1.5);
    }
    rounded_rect(cr, 4, 4, w - 14, 8, 2);
    fill_stroke(cr, hex(0xc48a4a), OUTLINE, 2);
}

}  // namespace

// Sizes appear twice in each entry, once for the picture and once inside the drawing function,
// which captures nothing; change both together. Names must stay as they are even where the drawing
// differs: "mushroom" is a small snowman, "skull" a pile of snowballs, "tumble" a snowflake and
// "bones" a sled.
std::vector<named_picture> winter_decorations() {
    std::vector<named_picture> out;
    out.push_back(
        picture("tree", 130, 170, 600, 'S', [](cairo_t* cr) { bare_tree(cr, 130, 170); }));
    out.push_back(picture("pine", 90, 180, 620, 'S', [](cairo_t* cr) { snowy_pine(cr, 90, 180); }));
    out.push_back(picture("bush", 90, 52, 560, 'S', [](cairo_t* cr) { snow_mound(cr, 90, 52); }));
    out.push_back(picture("flowers", 70, 34, 540, 'S', [](cairo_t* cr) { snowdrops(cr, 70, 34); }));
    out.push_back(
        picture("rock", 70, 46, 550, 'U', [](cairo_t* cr) { snowy_rock(cr, 70, 46, 341); }));
    // The boulder is the same drawing as the rock with another size and seed.
    out.push_back(
        picture("boulder", 120, 84, 650, 'U', [](cairo_t* cr) { snowy_rock(cr, 120, 84, 342); }));
    add_go_signs(out, hex(0x2a5a9a), true);
    out.push_back(
        picture("fence", 140, 50, 560, 'S', [](cairo_t* cr) { snowy_fence(cr, 140, 50); }));
    out.push_back(
        picture("house", 150, 140, 700, 'S', [](cairo_t* cr) { log_cabin(cr, 150, 140); }));
    out.push_back(picture("cloud", 170, 70, 900, 'S',
                          [](cairo_t* cr) { cloud(cr, 170, 70, hex(0xe4eaf2)); }));
    out.push_back(picture("cloud2", 110, 46, 920, 'S',
                          [](cairo_t* cr) { cloud(cr, 110, 46, hex(0xeef2f8)); }));
    out.push_back(
        picture("hill", 320, 110, 950, 'S', [](cairo_t* cr) { mountains(cr, 320, 110, 351); }));
    out.push_back(picture("sun", 96, 96, 990, 'S', [](cairo_t* cr) { winter_sun(cr, 96); }));
    out.push_back(picture("mushroom", 36, 40, 540, 'S', [](cairo_t* cr) { snowman(cr, 36, 40); }));
    out.push_back(picture("tuft", 60, 30, 300, 'S', [](cairo_t* cr) { frozen_tuft(cr, 60, 30); }));
    out.push_back(picture("cactus", 90, 150, 600, 'S', [](cairo_t* cr) {
        // The tallest crystal is listed last, so it stands in front of the two that lean away from
        // it.
        ice_spire(cr, 90, 150, {{30, 90, 18, -4}, {62, 104, 18, 5}, {46, 146, 24, 0}});
    }));
    out.push_back(picture("cactus2", 50, 70, 560, 'S', [](cairo_t* cr) {
        ice_spire(cr, 50, 70, {{16, 40, 12, -3}, {34, 46, 12, 3}, {25, 66, 15, 0}});
    }));
    out.push_back(picture("palm", 150, 190, 620, 'S', [](cairo_t* cr) { snowman(cr, 150, 190); }));
    out.push_back(picture("pyramid", 260, 130, 940, 'S', [](cairo_t* cr) { igloo(cr, 260, 130); }));
    out.push_back(picture("dune", 320, 90, 950, 'S',
                          [](cairo_t* cr) { far_hill(cr, 320, 90, hex(0xdce8f4), 361, false); }));
    out.push_back(
        picture("skull", 44, 36, 540, 'U', [](cairo_t* cr) { snowball_pile(cr, 44, 36); }));
    out.push_back(
        picture("tent", 130, 80, 640, 'S', [](cairo_t* cr) { expedition_tent(cr, 130, 80); }));
    out.push_back(picture("tumble", 50, 50, 560, 'U', [](cairo_t* cr) { snowflake(cr, 50); }));
    out.push_back(picture("bones", 60, 24, 540, 'U', [](cairo_t* cr) { sled(cr, 60, 24); }));
    return out;
}
