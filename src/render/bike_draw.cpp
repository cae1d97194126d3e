#include "render/bike_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/geometry.h"
#include "base/units.h"
#include "image/picture.h"
#include "image/sampled_picture.h"
#include "lgr/graphics_set.h"
#include "sim/bike.h"
#include "sim/rider_state.h"

namespace {

constexpr double PI = 3.141592;
constexpr double NUDGE = 0.005;      // radians, and the slope below which an axis is degenerate
constexpr std::int64_t ONE = 65536;  // 16.16 fixed point

vec2 squashed(const bike_squash& squash, vec2 a, vec2 from) {
    const vec2 d = squash.direction;
    return a - d * (dot(a - from, d) * (1.0 - squash.k));
}

void apply_squash(const bike_squash& squash, vec2& u, vec2& v, vec2& e) {
    auto to_units = [&squash](vec2 a) { return vec2(a.x / squash.scale_x, a.y / squash.scale_y); };
    auto to_pixels = [&squash](vec2 a) { return vec2(a.x * squash.scale_x, a.y * squash.scale_y); };
    e = to_pixels(squashed(squash, to_units(e), squash.centre));
    u = to_pixels(squashed(squash, to_units(u), zero_vector));
    v = to_pixels(squashed(squash, to_units(v), zero_vector));
}

bool flat(vec2 a) {
    return a.x == 0 || std::abs(a.y / a.x) < NUDGE;
}

bool steep(vec2 a) {
    return a.y == 0 || std::abs(a.x / a.y) < NUDGE;
}

// Turns the axes off horizontal (and, squashed, off vertical) so that every
// edge line has a finite, stepable slope. False when nothing can be drawn.
bool nudge_axes(vec2& u, vec2& v, bool squashing) {
    if (flat(u) || flat(v)) {
        const bool rising = (u.x != 0 && std::abs(u.y / u.x) < NUDGE && u.y / u.x > 0) ||
                            (v.x != 0 && std::abs(v.y / v.x) < NUDGE && v.y / v.x > 0);
        const double turn = rising ? NUDGE : -NUDGE;
        rotate(u, turn);
        rotate(v, turn);
    }
    if (squashing) {
        // A full turn without success means an axis of zero length.
        for (int i = 0; flat(u) || flat(v) || steep(u) || steep(v); ++i) {
            if (i > 1300) {
                return false;
            }
            rotate(u, NUDGE);
            rotate(v, NUDGE);
        }
    }
    return true;
}

// One edge line of the parallelogram: its x at the current row in 16.16,
// stepped down one row at a time.
struct edge_line {
    std::int64_t x;
    std::int64_t step;
};

edge_line line_through(vec2 q, vec2 axis, int row) {
    const double slope = axis.x / axis.y;
    return edge_line{static_cast<std::int64_t>(std::floor((q.x + (row - q.y) * slope) * ONE)),
                     static_cast<std::int64_t>(std::floor(-slope * ONE))};
}

int integer_part(std::int64_t x) {
    return static_cast<int>(x >> 16);
}

// What one row of the parallelogram reads: the picture's texels and the
// texel coordinates (16.16) with their steps per pixel.
struct span_texels {
    const unsigned char* texels;
    int rows;
    unsigned char transparent;
    std::int64_t ds;
    std::int64_t dt;
};

int texel_row(std::int64_t t) {
    return static_cast<int>((t >> 16) & 255);
}

// The texel of 32-bit texel coordinates. Only the low 24 bits of s and t
// select a texel, so 32-bit sums that wrap around give the same texels as
// the 64-bit ones.
unsigned texel_index(std::uint32_t s, std::uint32_t t) {
    return ((t >> 8) & 0xff00u) | ((s >> 16) & 0xffu);
}

void draw_texels_one_by_one(unsigned char* out, int xs, int xe, std::uint32_t s, std::uint32_t t,
                            const span_texels& p) {
    const std::uint32_t ds = static_cast<std::uint32_t>(p.ds);
    const std::uint32_t dt = static_cast<std::uint32_t>(p.dt);
    for (int x = xs; x <= xe; ++x) {
        const unsigned char c = p.texels[texel_index(s, t)];
        const unsigned keep = 0u - static_cast<unsigned>(c == p.transparent);
        out[x] = static_cast<unsigned char>((c & ~keep) | (out[x] & keep));
        s += ds;
        t += dt;
    }
}

#if defined(__SSE2__)
// Four pixels at a time: their texel addresses side by side, the four texels
// blended into the target with one compare.
class texel_quads {
  public:
    explicit texel_quads(const span_texels& p)
        : texels_(p.texels),
          ds_(static_cast<std::uint32_t>(p.ds)),
          dt_(static_cast<std::uint32_t>(p.dt)),
          lane_s_(_mm_setr_epi32(0, static_cast<int>(ds_), static_cast<int>(2 * ds_),
                                 static_cast<int>(3 * ds_))),
          lane_t_(_mm_setr_epi32(0, static_cast<int>(dt_), static_cast<int>(2 * dt_),
                                 static_cast<int>(3 * dt_))),
          ds4_(_mm_set1_epi32(static_cast<int>(4 * ds_))),
          dt4_(_mm_set1_epi32(static_cast<int>(4 * dt_))),
          transparent_(_mm_set1_epi8(static_cast<char>(p.transparent))) {}

    // Pixels xs..xe, at least four of them. The last quad may overlap the
    // one before: drawing a pixel twice with the same texel changes nothing.
    void draw(unsigned char* out, int xs, int xe, std::uint32_t s, std::uint32_t t) const {
        __m128i s4 = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(s)), lane_s_);
        __m128i t4 = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(t)), lane_t_);
        int x = xs;
        for (; x + 3 <= xe; x += 4) {
            draw_quad(out + x, s4, t4);
            s4 = _mm_add_epi32(s4, ds4_);
            t4 = _mm_add_epi32(t4, dt4_);
        }
        if (x <= xe) {
            const std::uint32_t back = static_cast<std::uint32_t>(xe - 3 - xs);
            draw_quad(out + xe - 3,
                      _mm_add_epi32(_mm_set1_epi32(static_cast<int>(s + back * ds_)), lane_s_),
                      _mm_add_epi32(_mm_set1_epi32(static_cast<int>(t + back * dt_)), lane_t_));
        }
    }

  private:
    void draw_quad(unsigned char* out, __m128i s4, __m128i t4) const {
        const __m128i index =
            _mm_or_si128(_mm_and_si128(_mm_srli_epi32(t4, 8), _mm_set1_epi32(0xff00)),
                         _mm_and_si128(_mm_srli_epi32(s4, 16), _mm_set1_epi32(0xff)));
        const std::uint32_t c =
            texels_[_mm_extract_epi16(index, 0)] | (texels_[_mm_extract_epi16(index, 2)] << 8) |
            (texels_[_mm_extract_epi16(index, 4)] << 16) |
            (static_cast<std::uint32_t>(texels_[_mm_extract_epi16(index, 6)]) << 24);
        std::uint32_t old;
        std::memcpy(&old, out, 4);
        const __m128i cv = _mm_cvtsi32_si128(static_cast<int>(c));
        const __m128i keep = _mm_cmpeq_epi8(cv, transparent_);
        const __m128i blended =
            _mm_or_si128(_mm_and_si128(keep, _mm_cvtsi32_si128(static_cast<int>(old))),
                         _mm_andnot_si128(keep, cv));
        const std::uint32_t result = static_cast<std::uint32_t>(_mm_cvtsi128_si32(blended));
        std::memcpy(out, &result, 4);
    }

    const unsigned char* texels_;
    std::uint32_t ds_;
    std::uint32_t dt_;
    __m128i lane_s_;
    __m128i lane_t_;
    __m128i ds4_;
    __m128i dt4_;
    __m128i transparent_;
};
#endif

// Draws the pixels of the rows of one parallelogram. The transparent colour
// keeps the target's pixel; a select instead of a branch, since the edges of
// the picture's shapes would mispredict it on every row.
class span_drawer {
  public:
    explicit span_drawer(const span_texels& p)
        : p_(p),
#if defined(__SSE2__)
          quads_(p),
#endif
          row_limit_(static_cast<std::uint64_t>(p.rows) << 16) {
    }

    // Pixels xs..xe of a row, with the texel coordinates (s, t) of pixel xs.
    // Texel rows beyond the picture are not read.
    void draw(unsigned char* out, int xs, int xe, std::int64_t s, std::int64_t t) const {
        const std::int64_t t_last = t + (xe - xs) * p_.dt;
        // Mostly the whole row lies on picture rows: t runs linearly
        // between its ends.
        if (static_cast<std::uint64_t>(t) < row_limit_ &&
            static_cast<std::uint64_t>(t_last) < row_limit_) {
            draw_texels(out, xs, xe, s, t);
            return;
        }
        // The texel row changes monotonically along a row. While it stays
        // within one turn of 256 rows, the pixels on picture rows form one
        // stretch: trim its ends, then draw it without testing each pixel.
        if ((t >> 24) != (t_last >> 24)) {
            for (int x = xs; x <= xe; ++x) {
                if (texel_row(t) < p_.rows) {
                    const unsigned char c = p_.texels[texel_row(t) * 256 + ((s >> 16) & 255)];
                    if (c != p_.transparent) {
                        out[x] = c;
                    }
                }
                s += p_.ds;
                t += p_.dt;
            }
            return;
        }
        while (xs <= xe && texel_row(t) >= p_.rows) {
            ++xs;
            s += p_.ds;
            t += p_.dt;
        }
        while (xe >= xs && texel_row(t + (xe - xs) * p_.dt) >= p_.rows) {
            --xe;
        }
        draw_texels(out, xs, xe, s, t);
    }

  private:
    // Pixels xs..xe, all on picture rows.
    void draw_texels(unsigned char* out, int xs, int xe, std::int64_t s, std::int64_t t) const {
        const std::uint32_t s32 = static_cast<std::uint32_t>(s);
        const std::uint32_t t32 = static_cast<std::uint32_t>(t);
#if defined(__SSE2__)
        if (xe - xs >= 3) {
            quads_.draw(out, xs, xe, s32, t32);
            return;
        }
#endif
        draw_texels_one_by_one(out, xs, xe, s32, t32, p_);
    }

    span_texels p_;
#if defined(__SSE2__)
    texel_quads quads_;
#endif
    std::uint64_t row_limit_;  // t of the first texel row beyond the picture
};

}  // namespace

void textured_parallelogram(picture* target, const sampled_picture& picture, vec2 u, vec2 v, vec2 e,
                            const bike_squash* squash) {
    const int W = target->get_xsize();
    const int H = target->get_ysize();
    if (squash) {
        apply_squash(*squash, u, v, e);
    }
    if (!nudge_axes(u, v, squash != nullptr)) {
        return;
    }
    // Texel mapping: the inverse of the matrix with columns a = U / (w - 1)
    // and b = V / (h - 1).
    const vec2 a = u * (1.0 / std::max(picture.xsize - 1, 1));
    const vec2 b = v * (1.0 / std::max(picture.ysize - 1, 1));
    const double det = a.x * b.y - b.x * a.y;
    if (!(std::abs(det) > 1e-12)) {
        return;
    }
    const double m11 = b.y / det, m12 = -b.x / det;
    const double m21 = -a.y / det, m22 = a.x / det;

    const vec2 corners[4] = {e, e + u, e + v, e + u + v};
    double xmin = corners[0].x, xmax = xmin, ymin = corners[0].y, ymax = ymin;
    for (const vec2& c : corners) {
        xmin = std::min(xmin, c.x);
        xmax = std::max(xmax, c.x);
        ymin = std::min(ymin, c.y);
        ymax = std::max(ymax, c.y);
    }
    if (!(xmax > -1e6 && xmin < 1e6 && ymax > -1e6 && ymin < 1e6)) {
        return;  // far off the target (or not a number)
    }
    const bool clipped = xmin < 2.0 || xmax > W - 3 || ymin < 2.0 || ymax > H - 3;

    int row = static_cast<int>(ymax);
    // The lines parallel to U through E and E + V, and to V through E and
    // E + U; of each pair the left one bounds a row from the left.
    edge_line u1 = line_through(e, u, row), u2 = line_through(e + v, u, row);
    edge_line v1 = line_through(e, v, row), v2 = line_through(e + u, v, row);
    if (u1.x > u2.x) {
        std::swap(u1, u2);
    }
    if (v1.x > v2.x) {
        std::swap(v1, v2);
    }
    // Texel coordinates at column 0 of the row, and their steps.
    const std::int64_t ds_dx = static_cast<std::int64_t>(std::floor(m11 * ONE));
    const std::int64_t dt_dx = static_cast<std::int64_t>(std::floor(m21 * ONE));
    const std::int64_t ds_row = static_cast<std::int64_t>(std::floor(-m12 * ONE));
    const std::int64_t dt_row = static_cast<std::int64_t>(std::floor(-m22 * ONE));
    std::int64_t s_row =
        static_cast<std::int64_t>(std::floor((m11 * -e.x + m12 * (row - e.y) + 0.5) * ONE));
    std::int64_t t_row =
        static_cast<std::int64_t>(std::floor((m21 * -e.x + m22 * (row - e.y) + 0.5) * ONE));

    const span_drawer spans(
        span_texels{picture.pixels, picture.ysize, picture.transparent_colour, ds_dx, dt_dx});
    if (target->physical || !target->success) {
        target->row_pointer(0);  // reports the misuse
        return;
    }
    unsigned char* const* target_rows = target->rows;
    const int last_row = static_cast<int>(ymin) - 2;
    for (; row >= last_row; --row) {
        int xs = std::max(integer_part(u1.x), integer_part(v1.x)) + 1;
        int xe = std::min(integer_part(u2.x), integer_part(v2.x));
        if (xe < xs - 1) {
            break;
        }
        bool draw = true;
        if (clipped) {
            if (row < 0) {
                break;
            }
            draw = row < H;
            xs = std::max(xs, 0);
            xe = std::min(xe, W - 1);
        }
        if (draw && xs <= xe) {
            spans.draw(target_rows[row], xs, xe, s_row + xs * ds_dx, t_row + xs * dt_dx);
        }
        u1.x += u1.step;
        u2.x += u2.step;
        v1.x += v1.step;
        v2.x += v2.step;
        s_row += ds_row;
        t_row += dt_row;
    }
}

void draw_limb(picture* target, vec2 camera, vec2 a, vec2 b, double c,
               const sampled_picture& picture, double ext_a, double ext_b, int side,
               const bike_squash* squash) {
    if (a == b) {
        return;
    }
    const vec2 u = unit(b - a);
    const vec2 b2 = b + u * ext_b;
    const vec2 a2 = a - u * ext_a;
    const vec2 n = (side == 1 ? perp(u) : perp_cw(u)) * c;
    textured_parallelogram(target, picture, (b2 - a2) * pixels_per_unit,
                           (n * 2.0) * pixels_per_unit, (a2 - n - camera) * pixels_per_unit,
                           squash);
}

void draw_square(picture* target, vec2 camera, vec2 p, double r, double angle,
                 const sampled_picture& picture, int side, const bike_squash* squash) {
    const vec2 v = vec2(std::cos(angle), std::sin(angle)) * r;
    if (side == 1) {
        draw_limb(target, camera, p + v, p - v, r, picture, 0, 0, side, squash);
    } else {
        draw_limb(target, camera, p - v, p + v, r, picture, 0, 0, side, squash);
    }
}

bool flag_shown(bool holds_flag, bool touching, double t) {
    return holds_flag || (touching && static_cast<long long>(t * 30) % 2 != 0);
}

namespace {

// The bike picture frame fixed to the chassis: frame pixels, reference point
// (390, 420) at the chassis centre, scaled, turned 0.62 rad and mirrored when
// the bike faces +x.
struct bike_frame {
    vec2 chassis;
    vec2 x;  // level units per frame pixel along the frame's x
    vec2 y;

    vec2 point(double px, double py) const { return chassis + x * (px - 390) + y * (420 - py); }
};

bike_frame frame_of(const bike& m) {
    const double a = m.chassis.angle;
    const vec2 e1(std::cos(a), std::sin(a));
    const vec2 e2 = perp(e1);
    const vec2 d1 = m.direction == 1 ? -e1 : e1;
    const vec2 x = (d1 * std::cos(0.62) + e2 * std::sin(0.62)) * 0.0045;
    const vec2 y = m.direction == 1 ? -perp(x) : perp(x);
    return bike_frame{m.chassis.pos, x, y};
}

void draw_frame_piece(picture* target, vec2 camera, const bike_frame& f,
                      const sampled_picture& picture, const int rect[4],
                      const bike_squash* squash) {
    const vec2 origin = f.point(rect[0] + 260, rect[1] + 260);
    textured_parallelogram(target, picture, f.x * (rect[2] - rect[0]) * pixels_per_unit,
                           -f.y * (rect[3] - rect[1]) * pixels_per_unit,
                           (origin - camera) * pixels_per_unit, squash);
}

// The hand: on the handlebar, or swinging about the shoulder for a while
// after a rotation.
vec2 hand_position(const bike& m, const rider_state& v, vec2 shoulder, vec2 handlebar) {
    if (!(v.rotation_effect > 0.0001)) {
        return handlebar;
    }
    const double q = 1 - v.rotation_effect;
    const bool same_sense = (v.last_rotation_sense != 0) == (m.direction != 0);
    const double T = same_sense ? 0.25 : 0.2;
    const double A = same_sense ? 2.7 : -1.6;
    const double B = same_sense ? -0.3 : 0.15;
    double alpha, sigma;
    if (q < T) {
        alpha = A * q / T;
        sigma = 1 + B * q / T;
    } else {
        const double g = 1 - (q - T) / (1 - T);
        alpha = A * g;
        sigma = 1 + B * g;
    }
    vec2 arm = handlebar - shoulder;
    rotate(arm, m.direction == 1 ? alpha : -alpha);
    return shoulder + arm * sigma;
}

void draw_rider(picture* target, vec2 camera, const bike& m, const rider_state& v,
                const bike_pictures& p, const bike_frame& f, const bike_squash* squash) {
    const int dir = m.direction;
    const vec2 H = m.hip;
    const vec2 joint = H + f.x * 75 - f.y * 47;
    const vec2 shoulder = H + f.x * 47 + f.y * 65;
    const vec2 neck = H + f.x * 41 + f.y * 70;
    const vec2 foot = f.point(346, 514);
    const vec2 handlebar = f.point(365, 292);
    const vec2 hand = hand_position(m, v, shoulder, handlebar);
    const vec2 knee = dir == 0 ? circle_intersection(foot, joint, 0.51, 0.51)
                               : circle_intersection(joint, foot, 0.51, 0.51);
    const vec2 elbow = dir == 0 ? circle_intersection(shoulder, hand, 0.3444, 0.3234)
                                : circle_intersection(hand, shoulder, 0.3234, 0.3444);
    draw_limb(target, camera, knee, joint, 0.14, *p.thigh, 0.03, 0.1, dir, squash);
    draw_limb(target, camera, foot, knee, 0.21, *p.leg, 0.03, 0.03, dir, squash);
    draw_limb(target, camera, joint, neck, 0.2, *p.body, 0.1, 0.05, dir, squash);
    draw_limb(target, camera, elbow, shoulder, 0.11, *p.up_arm, 0.08, 0.1, dir == 0 ? 1 : 0,
              squash);
    draw_limb(target, camera, hand, elbow, 0.076, *p.forarm, 0.08, 0.1, dir, squash);
}

}  // namespace

void draw_bike(picture* target, vec2 camera, [[maybe_unused]] double t, const bike& m,
               const rider_state& v, const bike_pictures& pictures, const sampled_picture* flag,
               bool show_flag) {
    const int dir = m.direction;
    const double turn_progress = v.direction_animation.turn_progress;
    const bool turning = turn_progress < 0.999;
    const double k = turning ? -std::cos(PI * turn_progress) : 1.0;
    const body* last_wheel = nullptr;
    if (turning) {
        const bool front_last = (k > 0 && dir == 0) || (k <= 0 && dir == 1);
        last_wheel = front_last ? &m.wheel_front : &m.wheel_rear;
    }
    // Wheels are never turned or squashed.
    for (const body* wheel : {&m.wheel_front, &m.wheel_rear}) {
        if (wheel != last_wheel) {
            draw_square(target, camera, wheel->pos, 0.395, 0, *pictures.wheel, 0);
        }
    }
    const double a = m.chassis.angle;
    // While turning everything but the wheels is squashed.
    const bike_squash turn{m.chassis.pos - camera, vec2(std::cos(a), std::sin(a)), k,
                           pixels_per_unit, pixels_per_unit};
    const bike_squash* squash = turning ? &turn : nullptr;
    const bike_frame f = frame_of(m);
    const body& w1 = dir == 0 ? m.wheel_front : m.wheel_rear;
    const body& w2 = dir == 0 ? m.wheel_rear : m.wheel_front;
    draw_limb(target, camera, w1.pos, f.point(365, 292), 0.06, *pictures.susp1, 0.05, 0.03, 0,
              squash);
    draw_limb(target, camera, f.point(370, 520), w2.pos, 0.06, *pictures.susp2, 0, 0.1, 0, squash);
    if (show_flag && flag) {
        const vec2 pole = f.point(607, 486);
        draw_limb(target, camera, pole, pole + (f.x * 356 + f.y * 500) * 0.2, 0.2, *flag, 0, 0, dir,
                  squash);
    }
    const sampled_picture* pieces[4] = {pictures.bike1, pictures.bike2, pictures.bike3,
                                        pictures.bike4};
    for (int i = 0; i < 4; ++i) {
        draw_frame_piece(target, camera, f, *pieces[i], BIKE_PIECES[i], squash);
    }
    draw_square(target, camera, m.head, 0.238, a, *pictures.head, dir, squash);
    draw_rider(target, camera, m, v, pictures, f, squash);
    if (last_wheel) {
        draw_square(target, camera, last_wheel->pos, last_wheel->radius, 0, *pictures.wheel, 0);
    }
}
