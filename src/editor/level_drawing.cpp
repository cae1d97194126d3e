#include "editor/level_drawing.h"

#include <cmath>

#include "base/fatal.h"
#include "editor/view.h"
#include "gui/dialog.h"

namespace {

constexpr double PI = 3.141592;

// A chain of strokes for one letter of an object symbol, as offsets from
// the centre inside x -0.15..0.15, y -0.3..0.3 (y down). Strokes that meet
// another at their end leave out the end, so no pixel is toggled twice.
struct stroke_chain {
    int count;
    vekt2 points[12];
};

const stroke_chain LETTER_E[] = {
    {4, {{0.15, -0.3}, {-0.15, -0.3}, {-0.15, 0.3}, {0.15, 0.3}}},
    {2, {{0.1, 0.0}, {-0.15, 0.0}}},
};
const stroke_chain LETTER_F[] = {
    {3, {{0.15, -0.3}, {-0.15, -0.3}, {-0.15, 0.3}}},
    {2, {{0.1, 0.0}, {-0.15, 0.0}}},
};
const stroke_chain LETTER_K[] = {
    {2, {{-0.15, -0.3}, {-0.15, 0.3}}},
    {2, {{0.15, -0.3}, {-0.15, 0.05}}},
    {2, {{0.15, 0.3}, {-0.05, -0.0667}}},
};
const stroke_chain LETTER_S[] = {
    {12,
     {{0.15, -0.25},
      {0.1, -0.3},
      {-0.1, -0.3},
      {-0.15, -0.25},
      {-0.15, -0.05},
      {-0.1, 0.0},
      {0.1, 0.0},
      {0.15, 0.05},
      {0.15, 0.25},
      {0.1, 0.3},
      {-0.1, 0.3},
      {-0.15, 0.25}}},
};

template <int N>
void draw_letter(const vekt2& centre, const stroke_chain (&letter)[N]) {
    for (const stroke_chain& chain : letter) {
        for (int i = 0; i + 1 < chain.count; i++) {
            vonal(centre + chain.points[i], centre + chain.points[i + 1], 0);
        }
    }
}

topol::pick_filter view_pick_filter() {
    topol::pick_filter filter;
    filter.polygons = view_polygons != 0;
    filter.grass = view_grass != 0;
    filter.pictures = view_pictures != 0;
    filter.radius = neardist();
    return filter;
}

}  // namespace

void kirajz(const gyuru& polygon, int k, int forward, int dotted) {
    const int n = polygon.pontszam;
    if (k < 0 || k >= n) {
        hiba("gyuru::kirajz-ban k < 0 || k >= pontszam!");
    }
    if (forward) {
        vonal(polygon.points[k], polygon.points[k + 1 < n ? k + 1 : 0], dotted);
    } else {
        vonal(polygon.points[k > 0 ? k - 1 : n - 1], polygon.points[k], dotted);
    }
}

void osszrajz(const gyuru& polygon) {
    if (polygon.pontszam < 3 || polygon.pontszam > MAXPONT) {
        hiba("gyuru::osszrajz-ban pontszam < 3 || pontszam > MAXPONT!");
    }
    for (int k = 0; k < polygon.pontszam; k++) {
        kirajz(polygon, k, 1, 0);
    }
}

void draw_object(const kerek& object) {
    constexpr int SIDES = 16;
    constexpr double RADIUS = 0.4;
    const vekt2& pos = object.pos;
    for (int j = 0; j < SIDES; j++) {
        const double a1 = j * 2 * PI / SIDES;
        const double a2 = (j + 1) * 2 * PI / SIDES;
        vonal(pos + vekt2(RADIUS * std::sin(a1), RADIUS * std::cos(a1)),
              pos + vekt2(RADIUS * std::sin(a2), RADIUS * std::cos(a2)), 0);
    }
    constexpr double CROSS = 0.02;
    vonal(pos + vekt2(-CROSS, -CROSS), pos + vekt2(CROSS, CROSS), 0);
    vonal(pos + vekt2(CROSS, -CROSS), pos + vekt2(-CROSS, CROSS), 0);
    switch (object.type) {
        case KEREK_EXIT:
            draw_letter(pos, LETTER_E);
            break;
        case KEREK_FOOD:
            draw_letter(pos, LETTER_F);
            break;
        case KEREK_KILLER:
            draw_letter(pos, LETTER_K);
            break;
        case KEREK_START:
            draw_letter(pos, LETTER_S);
            break;
        default:
            hiba("iugiffiif");
    }
}

void draw_picture_outline(const sprite& picture) {
    const vekt2 corner = picture.pos;
    const vekt2 right = corner + vekt2(picture.size.x, 0.0);
    const vekt2 far = corner + picture.size;
    const vekt2 down = corner + vekt2(0.0, picture.size.y);
    vonal(corner, right, 0);
    vonal(right, far, 0);
    vonal(far, down, 0);
    vonal(down, corner, 0);
}

void draw_all(const topol& level) {
    for (const gyuru* polygon : level.polygons) {
        if (polygon && (polygon->grass ? view_grass : view_polygons)) {
            osszrajz(*polygon);
        }
    }
    for (const kerek* object : level.kerektomb) {
        if (object) {
            draw_object(*object);
        }
    }
    if (view_pictures) {
        for (const sprite* picture : level.sprites) {
            if (picture) {
                draw_picture_outline(*picture);
            }
        }
    }
}

gyuru* nearest_vertex(topol& level, vekt2 point, int* index, double* distance,
                      const gyuru* excluded) {
    return level.nearest_vertex(point, index, distance, excluded, view_pick_filter());
}

kerek* nearest_object(topol& level, vekt2 point, double* distance) {
    return level.nearest_object(point, distance, view_pick_filter());
}

sprite* nearest_picture(topol& level, vekt2 point, double* distance) {
    return level.nearest_picture(point, distance, view_pick_filter());
}

int insert_vertex(gyuru& polygon, int k) {
    if (polygon.pontszam + 1 > MAXPONT) {
        dialog("You cannot add more points to this GYURU!");
        return 0;
    }
    return polygon.beszur(k);
}
