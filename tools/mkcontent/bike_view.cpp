/*
 * Puts bike and rider together from separate pictures and paints them into an existing image.
 * Joint positions are worked out in level units with y up, and the painter maps each picture onto
 * a parallelogram on a cairo surface, turning y over on the way. Drawing order stands in for
 * depth. A turn of the bike is shown by squashing its parts along the chassis axis, while the
 * wheels keep their shape.
 */
#include "bike_view.h"

#include <cairo.h>

#include <cmath>
#include <cstring>

namespace {

constexpr double PI = 3.141592;

v2 operator+(v2 a, v2 b) {
    return {a.x + b.x, a.y + b.y};
}
v2 operator-(v2 a, v2 b) {
    return {a.x - b.x, a.y - b.y};
}
v2 operator*(v2 a, double s) {
    return {a.x * s, a.y * s};
}
double dot(v2 a, v2 b) {
    return a.x * b.x + a.y * b.y;
}
double len(v2 a) {
    return std::sqrt(dot(a, a));
}
v2 unit(v2 a) {
    return a * (1 / len(a));
}
v2 perp(v2 a) {
    return {-a.y, a.x};
}
v2 perp_cw(v2 a) {
    return {a.y, -a.x};
}
v2 rotate(v2 a, double t) {
    return {std::cos(t) * a.x - std::sin(t) * a.y, std::cos(t) * a.y + std::sin(t) * a.x};
}

// Finds a knee or elbow: the point a from A and b from B, on the left going from A to B. With A
// (0, 0), B (5, 0), a 3 and b 4, m is 1.8 and h 2.4, giving (1.8, 2.4). A and B must not coincide.
v2 circle_intersection(v2 A, v2 B, double a, double b) {
    v2 v = B - A;
    double d = len(v);
    // These tests force lengths that can form a triangle. When the ends are too far apart only d
    // shrinks and v keeps its length, so the joint still falls between them: radii of 0.51 and
    // ends 1.2 apart put it about 0.6 from each.
    if (!(a + b > d))
        d = a + b - 1e-6;
    if (!(a < b + d))
        a = b + d - 1e-5;
    if (!(b < d + a))
        b = d + a - 1e-5;
    v2 u = v * (1 / d);
    v2 n = perp(u);
    double m = (a * a - b * b + d * d) / (d * 2.0);
    double h = std::sqrt(std::max(0.0, a * a - m * m));
    return A + u * m + n * h;
}

rgba_image crop(const rgba_image& src, int x0, int y0, int x1, int y1) {
    rgba_image out(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; y++) {
        for (int x = x0; x <= x1; x++) {
            out.at(x - x0, y - y0) = src.at(x, y);
        }
    }
    return out;
}

// The caller has to destroy the surface.
cairo_surface_t* to_surface(const rgba_image& img) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.w, img.h);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < img.h; y++) {
        std::uint32_t* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < img.w; x++) {
            const rgba& p = img.at(x, y);
            // ARGB32 holds colours multiplied by alpha; as alpha becomes either full or 0 here,
            // they can be stored as they are.
            row[x] = p.a ? (0xFF000000u | (p.r << 16) | (p.g << 8) | p.b) : 0;
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

struct painter {
    cairo_t* cr = nullptr;
    int height = 0;
    v2 camera{};
    double scale = 1;
    bool smooth = false;
    // squash of a turn.
    bool squash = false;
    v2 centre, dir;
    double k = 1;

    // camera is the level point at the bottom left corner. With height 300, scale 100 and camera
    // (0, 0), the point (1, 1) goes to (100, 200).
    v2 screen(v2 p) const { return {(p.x - camera.x) * scale, height - (p.y - camera.y) * scale}; }

    // Texel (0, 0) at E, width along U, height along V (level units).
    void parallelogram(const rgba_image& pic, v2 E, v2 U, v2 V) {
        if (squash) {
            // Scales what lies along dir by k: 0 flattens, -1 mirrors. E is a position and so is
            // measured from centre; U and V are directions and need no origin.
            E = E - dir * (dot(E - centre, dir) * (1 - k));
            U = U - dir * (dot(U, dir) * (1 - k));
            V = V - dir * (dot(V, dir) * (1 - k));
        }
        // The outermost texel centres lie on the edges, so w texels span w - 1 steps and a picture
        // needs at least two each way. cairo counts from a texel's corner, hence the half step
        // back in o.
        v2 a = U * (1.0 / (pic.w - 1)), b = V * (1.0 / (pic.h - 1));
        v2 o = screen(E - a * 0.5 - b * 0.5);
        cairo_matrix_t m;
        cairo_matrix_init(&m, a.x * scale, -a.y * scale, b.x * scale, -b.y * scale, o.x, o.y);
        // So far the matrix takes texels to the screen; a cairo pattern wants the opposite way.
        if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) {
            return;  // collapsed to a line
        }
        cairo_save(cr);
        v2 c0 = screen(E), c1 = screen(E + U), c2 = screen(E + U + V), c3 = screen(E + V);
        cairo_move_to(cr, c0.x, c0.y);
        cairo_line_to(cr, c1.x, c1.y);
        cairo_line_to(cr, c2.x, c2.y);
        cairo_line_to(cr, c3.x, c3.y);
        cairo_close_path(cr);
        cairo_clip(cr);
        cairo_surface_t* s = to_surface(pic);
        cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
        cairo_pattern_set_matrix(p, &m);
        cairo_pattern_set_filter(p, smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
        cairo_surface_destroy(s);
        cairo_restore(cr);
    }

    // Lays the picture along A to B, c wide on each side, running e past A and f past B. Row 0
    // falls on the left flank for side 0 and on the right for side 1. A and B must differ, since
    // unit divides by their distance.
    void limb(v2 A, v2 B, double c, const rgba_image& pic, double e, double f, int side) {
        v2 u = unit(B - A);
        v2 B2 = B + u * f, A2 = A - u * e;
        v2 n = (side == 1 ? perp(u) : perp_cw(u)) * c;
        parallelogram(pic, A2 - n, B2 - A2, n * 2);
    }

    void square(v2 P, double r, double theta, const rgba_image& pic, int side) {
        v2 v = v2{std::cos(theta), std::sin(theta)} * r;
        // Swapping the ends along with the flank mirrors the picture left to right and keeps its
        // top up.
        if (side == 1) {
            limb(P + v, P - v, r, pic, 0, 0, side);
        } else {
            limb(P - v, P + v, r, pic, 0, 0, side);
        }
    }
};

}  // namespace

bike_picture_set make_picture_set(const rgba_image& bike, const rgba_image& body,
                                  const rgba_image& thigh, const rgba_image& leg,
                                  const rgba_image& wheel, const rgba_image& susp1,
                                  const rgba_image& susp2, const rgba_image& forearm,
                                  const rgba_image& upper_arm, const rgba_image& head) {
    bike_picture_set s;
    // draw_bike_preview places the pieces by index, so their order has to match its rects.
    s.piece[0] = crop(bike, 3, 36, 147, 184);
    s.piece[1] = crop(bike, 32, 183, 147, 297);
    s.piece[2] = crop(bike, 146, 141, 273, 264);
    s.piece[3] = crop(bike, 272, 181, 353, 244);
    s.body = body;
    s.thigh = thigh;
    s.leg = leg;
    s.wheel = wheel;
    s.susp1 = susp1;
    s.susp2 = susp2;
    s.forearm = forearm;
    s.upper_arm = upper_arm;
    s.head = head;
    return s;
}

bike_pose rest_pose(v2 chassis, double angle, int direction) {
    bike_pose p;
    p.chassis = chassis;
    p.angle = angle;
    p.direction = direction;
    // The front wheel sits at the -e1 end for either direction; only the head's lean of 0.09
    // follows the direction.
    v2 e1{std::cos(angle), std::sin(angle)}, e2 = perp(e1);
    p.wheel_front = chassis + e1 * -0.85 + e2 * -0.6;
    p.wheel_rear = chassis + e1 * 0.85 + e2 * -0.6;
    p.hip = chassis + e2 * 0.44;
    p.head = p.hip + e2 * 0.63 + e1 * (direction == 0 ? -0.09 : 0.09);
    return p;
}

void draw_bike_preview(rgba_image& img, v2 camera, double scale, const bike_pose& m,
                       const bike_picture_set& pics, const rgba_image* flag, bool smooth) {
    cairo_surface_t* target = to_surface(img);
    painter pt;
    pt.cr = cairo_create(target);
    pt.height = img.h;
    pt.camera = camera;
    pt.scale = scale;
    pt.smooth = smooth;

    v2 e1{std::cos(m.angle), std::sin(m.angle)}, e2 = perp(e1);
    bool turning = m.turn_progress < 0.999;
    // k runs from -1, mirrored, through 0 halfway to 1. One wheel is then drawn over the bike: for
    // direction 0, progress 0.25 gives k near -0.71 and the rear wheel, 0.75 gives 0.71 and the
    // front one.
    double k = turning ? -std::cos(PI * m.turn_progress) : 1;
    bool front_last = turning && ((k > 0 && m.direction == 0) || (k <= 0 && m.direction == 1));
    bool rear_last = turning && !front_last;
    if (!front_last)
        pt.square(m.wheel_front, 0.395, 0, pics.wheel, 0);
    if (!rear_last)
        pt.square(m.wheel_rear, 0.395, 0, pics.wheel, 0);
    if (turning) {
        pt.squash = true;
        pt.centre = m.chassis;
        pt.dir = e1;
        pt.k = k;
    }
    v2 d1 = m.direction == 1 ? e1 * -1 : e1;
    // X and Y are one picture pixel right and up, in level units. 0.62 and 0.0045 have to equal
    // FRAME_TURN and FRAME_SCALE, so that this turn undoes the one in the picture.
    v2 X = (d1 * std::cos(0.62) + e2 * std::sin(0.62)) * 0.0045;
    v2 Y = perp(X);
    if (m.direction == 1)
        Y = Y * -1;
    auto frame = [&](double px, double py) { return m.chassis + X * (px - 390) + Y * (420 - py); };
    // The fork goes to the wheel on the side the bike faces, the swingarm to the other.
    v2 W1 = m.direction == 0 ? m.wheel_front : m.wheel_rear;
    v2 W2 = m.direction == 0 ? m.wheel_rear : m.wheel_front;
    pt.limb(W1, frame(365, 292), 0.06, pics.susp1, 0.05, 0.03, 0);
    pt.limb(frame(370, 520), W2, 0.06, pics.susp2, 0, 0.1, 0);
    if (flag) {
        v2 foot = frame(607, 486);
        pt.limb(foot, foot + (X * 356 + Y * 500) * 0.2, 0.2, *flag, 0, 0, m.direction);
    }
    const int rects[4][4] = {
        {3, 36, 147, 184}, {32, 183, 147, 297}, {146, 141, 273, 264}, {272, 181, 353, 244}};
    for (int i = 0; i < 4; i++) {
        const int* r = rects[i];
        pt.parallelogram(pics.piece[i], frame(r[0] + 260, r[1] + 260), X * (r[2] - r[0]),
                         Y * -(r[3] - r[1]));
    }
    pt.square(m.head, 0.238, m.angle, pics.head, m.direction);
    v2 H = m.hip;
    v2 J = H + X * 75 - Y * 47, S = H + X * 47 + Y * 65, N = H + X * 41 + Y * 70;
    // F is about (19, 102) in Q space, the middle of the footpeg that draw_bike paints.
    v2 F = frame(346, 514), G = frame(365, 292);
    v2 hand = G;
    if (m.rotation_effect > 0.0001) {
        // q goes from 0 to 1 as the effect fades. The hand swings about the shoulder, furthest at
        // q = T, and is back at q = 1. With T 0.25 and A 2.7, q 0.125 and 0.625 both give an angle
        // of 1.35.
        double q = 1 - m.rotation_effect;
        bool same = (m.last_rotation != 0) == (m.direction != 0);
        double T = same ? 0.25 : 0.2, A = same ? 2.7 : -1.6, B = same ? -0.3 : 0.15;
        double alpha, sigma;
        if (q < T) {
            alpha = A * q / T;
            sigma = 1 + B * q / T;
        } else {
            double g = 1 - (q - T) / (1 - T);
            alpha = A * g;
            sigma = 1 + B * g;
        }
        hand = S + rotate(G - S, m.direction == 1 ? alpha : -alpha) * sigma;
    }
    // Ends and radii change places with the direction, which mirrors the bend of knee and elbow.
    v2 K = m.direction == 0 ? circle_intersection(F, J, 0.51, 0.51)
                            : circle_intersection(J, F, 0.51, 0.51);
    v2 L = m.direction == 0 ? circle_intersection(S, hand, 0.3444, 0.3234)
                            : circle_intersection(hand, S, 0.3234, 0.3444);
    int d = m.direction;
    pt.limb(K, J, 0.14, pics.thigh, 0.03, 0.1, d);
    pt.limb(F, K, 0.21, pics.leg, 0.03, 0.03, d);
    pt.limb(J, N, 0.2, pics.body, 0.1, 0.05, d);
    pt.limb(L, S, 0.11, pics.upper_arm, 0.08, 0.1, 1 - d);
    pt.limb(hand, L, 0.076, pics.forearm, 0.08, 0.1, d);
    pt.squash = false;
    if (front_last)
        pt.square(m.wheel_front, m.wheel_radius, 0, pics.wheel, 0);
    if (rear_last)
        pt.square(m.wheel_rear, m.wheel_radius, 0, pics.wheel, 0);

    cairo_destroy(pt.cr);
    cairo_surface_flush(target);
    const unsigned char* data = cairo_image_surface_get_data(target);
    int stride = cairo_image_surface_get_stride(target);
    for (int y = 0; y < img.h; y++) {
        const std::uint32_t* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < img.w; x++) {
            std::uint32_t v = row[x];
            img.at(x, y) = rgba{std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v),
                                std::uint8_t(v >> 24)};
        }
    }
    cairo_surface_destroy(target);
}
