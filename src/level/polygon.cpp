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

gyuru::gyuru(std::FILE* file) {
    std::int32_t grass_value;
    if (!read_i32(file, &grass_value)) {
        hiba("86t6yt!");
    }
    std::int32_t count;
    if (!read_i32(file, &count)) {
        hiba("gyuru::gyuru-ben nem megy file olvasas!");
    }
    if (count < 3 || count > MAXPONT) {
        hiba("gyuru::gyuru-ben pontszam < 3 || pontszam > MAXPONT!");
    }
    // Held in a unique_ptr until complete, so nothing leaks if a read fails
    // in a program whose fatal path unwinds (tests, fuzzing).
    std::unique_ptr<vekt2[]> vertices(new vekt2[count + CAPACITY_STEP]);
    for (int i = 0; i < count; i++) {
        if (!read_f64(file, &vertices[i].x) || !read_f64(file, &vertices[i].y)) {
            hiba("gyuru::gyuru-ben nem megy file olvasasa!");
        }
    }
    grass = grass_value;
    pontszam = count;
    capacity = count + CAPACITY_STEP;
    points = vertices.release();
}

gyuru::gyuru(const vekt2* vertices, int count, int grass_) {
    if (count < 3 || count > MAXPONT) {
        hiba("gyuru::gyuru-ben pontszam < 3 || pontszam > MAXPONT!");
    }
    capacity = count + CAPACITY_STEP;
    pontszam = count;
    points = new vekt2[capacity];
    for (int i = 0; i < count; i++) {
        points[i] = vertices[i];
    }
    grass = grass_;
}

gyuru::~gyuru() {
    delete[] points;
}

void gyuru::save(std::FILE* file, const topol* level) {
    if (!write_i32(file, grass)) {
        hiba("96t6yt!");
    }
    if (!grass) {
        const int inside = level->levegoben(this, nullptr);
        const int turn = orientation();
        if (inside == turn) {
            reverse();
        }
    }
    bool written = write_i32(file, pontszam);
    for (int i = 0; written && i < pontszam; i++) {
        written = write_f64(file, points[i].x) && write_f64(file, points[i].y);
    }
    if (!written) {
        hiba("gyuru::save-ben nem megy file-ba iras!");
    }
}

void gyuru::reverse() {
    for (int i = 0; i < pontszam / 2; i++) {
        const vekt2 kept = points[i];
        points[i] = points[pontszam - 1 - i];
        points[pontszam - 1 - i] = kept;
    }
}

int gyuru::crossings(const vekt2& point, const vekt2& far) const {
    if (grass) {
        hiba("89yy");
    }
    const vekt2 ray = far - point;
    int count = 0;
    for (int i = 0; i < pontszam; i++) {
        const vekt2& from = points[i];
        const vekt2& to = points[i + 1 < pontszam ? i + 1 : 0];
        if (segments_cross(point, ray, from, to - from)) {
            count++;
        }
    }
    return count;
}

int gyuru::orientation() const {
    if (grass) {
        hiba("d6f65");
    }
    const int n = pontszam;
    double sum = 0.0;
    for (int i = 0; i < n - 2; i++) {
        sum += balszog(points[i], points[i + 1], points[i + 2]);
    }
    sum += balszog(points[n - 2], points[n - 1], points[0]);
    sum += balszog(points[n - 1], points[0], points[1]);
    const double b = sum - n * PI;
    return std::fabs(std::fabs(b) - 2 * PI) <= 0.1 && b <= 0 ? 1 : 0;
}

double gyuru::coordinate_sum() const {
    double sum = 0.0;
    for (int i = 0; i < pontszam; i++) {
        sum += points[i].x + points[i].y;
    }
    return sum;
}

double balszog(vekt2 a, const vekt2& b, const vekt2& c) {
    for (;;) {
        if (a == b || c == b) {
            hiba("balszog-ben ket pont egybe esik!");
        }
        const double alpha1 = portable_atan2(a.y - b.y, a.x - b.x);
        const double alpha2 = portable_atan2(c.y - b.y, c.x - b.x);
        double d = alpha1 - alpha2;
        if (d < 0) {
            d += 2 * PI;
        }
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
        const vekt2 side = unit(perp(a - b));
        if (!std::isfinite(side.x) || !std::isfinite(side.y)) {
            return d;
        }
        vekt2 moved = a + side * step;
        while (moved == a) {
            step *= 2;
            moved = a + side * step;
        }
        a = moved;
    }
}
