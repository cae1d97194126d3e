/*
 * Loads, saves and measures closed polygons, whose edges run from each vertex to the next and from
 * the last back to the first. Both constructors here refuse a vertex count outside
 * 3..MAX_VERTICES, so the loops can rely on three corners. Before writing, save compares the
 * orientation, summed from angle_at over the corners, with the level's is_in_air result and may
 * reverse the vertices in memory.
 */
#include "level/polygon.h"

#include <cmath>
#include <memory>

#include "base/binary_io.h"
#include "base/fatal.h"
#include "base/geometry.h"
#include "base/portable_math.h"
#include "base/random.h"
#include "level/level.h"

namespace {

constexpr double PI = 3.141592;
constexpr int CAPACITY_STEP = 10;

}  // namespace

polygon::polygon(std::FILE* file) {
    std::int32_t grass_value;
    if (!read_i32(file, &grass_value)) {
        internal_error("86t6yt!");
    }
    std::int32_t count;
    if (!read_i32(file, &count)) {
        internal_error("gyuru::gyuru-ben nem megy file olvasas!");
    }
    // Checked before the count sizes the array, so a zero, negative or huge value from the file
    // never reaches new.
    if (count < 3 || count > MAX_VERTICES) {
        internal_error("gyuru::gyuru-ben pontszam < 3 || pontszam > MAXPONT!");
    }
    // Held in a unique_ptr until complete, so nothing leaks if a read fails
    // in a program whose fatal path unwinds (tests, fuzzing).
    std::unique_ptr<vec2[]> vertices(new vec2[count + CAPACITY_STEP]);
    for (int i = 0; i < count; i++) {
        if (!read_f64(file, &vertices[i].x) || !read_f64(file, &vertices[i].y)) {
            internal_error("gyuru::gyuru-ben nem megy file olvasasa!");
        }
    }
    grass = grass_value;
    vertex_count = count;
    capacity = count + CAPACITY_STEP;
    points = vertices.release();
}

polygon::polygon(const vec2* vertices, int count, int grass_) {
    if (count < 3 || count > MAX_VERTICES) {
        internal_error("gyuru::gyuru-ben pontszam < 3 || pontszam > MAXPONT!");
    }
    capacity = count + CAPACITY_STEP;
    vertex_count = count;
    points = new vec2[capacity];
    for (int i = 0; i < count; i++) {
        points[i] = vertices[i];
    }
    grass = grass_;
}

polygon::~polygon() {
    delete[] points;
}

void polygon::save(std::FILE* file, const level* level) {
    if (!write_i32(file, grass)) {
        internal_error("96t6yt!");
    }
    // Grass keeps its vertex order, since orientation stops the program for it.
    if (!grass) {
        const int inside = level->is_in_air(this, nullptr);
        const int turn = orientation();
        if (inside == turn) {
            reverse();
        }
    }
    bool written = write_i32(file, vertex_count);
    for (int i = 0; written && i < vertex_count; i++) {
        written = write_f64(file, points[i].x) && write_f64(file, points[i].y);
    }
    if (!written) {
        internal_error("gyuru::save-ben nem megy file-ba iras!");
    }
}

void polygon::reverse() {
    // Each step swaps a pair, so half the count is enough: with 5 vertices, 0 and 4, then 1 and 3
    // change places and 2 stays.
    for (int i = 0; i < vertex_count / 2; i++) {
        const vec2 kept = points[i];
        points[i] = points[vertex_count - 1 - i];
        points[vertex_count - 1 - i] = kept;
    }
}

int polygon::crossings(const vec2& point, const vec2& far) const {
    if (grass) {
        internal_error("89yy");
    }
    const vec2 ray = far - point;
    int count = 0;
    for (int i = 0; i < vertex_count; i++) {
        const vec2& from = points[i];
        // The last edge closes the polygon: with 4 vertices, i = 3 runs from points[3] to
        // points[0].
        const vec2& to = points[i + 1 < vertex_count ? i + 1 : 0];
        if (segments_cross(point, ray, from, to - from)) {
            count++;
        }
    }
    return count;
}

int polygon::orientation() const {
    if (grass) {
        internal_error("d6f65");
    }
    const int n = vertex_count;
    double sum = 0.0;
    for (int i = 0; i < n - 2; i++) {
        sum += angle_at(points[i], points[i + 1], points[i + 2]);
    }
    // The loop measures corners 1 to n - 2; these two wrap round for corners n - 1 and 0.
    sum += angle_at(points[n - 2], points[n - 1], points[0]);
    sum += angle_at(points[n - 1], points[0], points[1]);
    // Without self-crossings the angles add up to (n - 2) * PI or, wound the other way, (n + 2) *
    // PI, so b is near -2 * PI or +2 * PI. The square (0,0), (1,0), (1,1), (0,1) has four angles
    // of PI / 2, so b = 2 * PI - 4 * PI and the result is 1; reversed, it is 0.
    const double b = sum - n * PI;
    return std::fabs(std::fabs(b) - 2 * PI) <= 0.1 && b <= 0 ? 1 : 0;
}

double polygon::coordinate_sum() const {
    double sum = 0.0;
    for (int i = 0; i < vertex_count; i++) {
        sum += points[i].x + points[i].y;
    }
    return sum;
}

double angle_at(vec2 a, const vec2& b, const vec2& c) {
    for (;;) {
        if (a == b || c == b) {
            internal_error("balszog-ben ket pont egybe esik!");
        }
        const double alpha1 = portable_atan2(a.y - b.y, a.x - b.x);
        const double alpha2 = portable_atan2(c.y - b.y, c.x - b.x);
        double d = alpha1 - alpha2;
        if (d < 0) {
            d += 2 * PI;
        }
        // Just under a full turn is the same fold as just over zero, so it is brought down to
        // about 0 for the test below to catch.
        if (d > 2 * PI - 1e-7) {
            d -= 2 * PI;
        }
        // Coordinates at the edge of the double range give no usable angle;
        // nudging cannot help there either.
        if (d >= 2e-7 || std::isnan(d)) {
            return d;
        }
        // a folded back onto c: step a sideways and measure again. Far from
        // the origin so small a step may not change a at all; it then grows
        // until it does, so the loop always ends.
        double step = 0.0002 + random_int(1000) * 0.0002 / 1000;
        const vec2 side = unit(perp(a - b));
        if (!std::isfinite(side.x) || !std::isfinite(side.y)) {
            return d;
        }
        vec2 moved = a + side * step;
        while (moved == a) {
            step *= 2;
            moved = a + side * step;
        }
        a = moved;
    }
}
