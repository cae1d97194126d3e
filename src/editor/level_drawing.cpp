/*
 * Draws polygons, objects and pictures as toggled lines, so that repeating a call erases what it
 * drew. draw_all passes each item of the level's three lists to its own drawing function, and all
 * of them end in toggle_line. The show flags it reads also feed the pick filter, so picking
 * follows what is visible. No state is kept here: to change an item on screen, toggle it off
 * before the change and on again after it.
 */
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
    // Twelve points are what the S needs; a longer chain needs a larger array.
    vec2 points[12];
};

// The middle bar runs from its free end to the upright, so the end it leaves out lies on a stroke
// already drawn.
const stroke_chain LETTER_E[] = {
    {4, {{0.15, -0.3}, {-0.15, -0.3}, {-0.15, 0.3}, {0.15, 0.3}}},
    {2, {{0.1, 0.0}, {-0.15, 0.0}}},
};
const stroke_chain LETTER_F[] = {
    {3, {{0.15, -0.3}, {-0.15, -0.3}, {-0.15, 0.3}}},
    {2, {{0.1, 0.0}, {-0.15, 0.0}}},
};
// The last stroke ends on the second one, which drops 0.35 over a width of 0.3: at x -0.05 it has
// reached y -0.3 + 0.2 * 0.35 / 0.3 = -0.0667.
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

// Taking the array by reference keeps its length N for the loop. A chain of count points gives
// count - 1 strokes, so the S has 11.
template <int N>
void draw_letter(const working_area& area, const vec2& centre, const stroke_chain (&letter)[N]) {
    for (const stroke_chain& chain : letter) {
        for (int i = 0; i + 1 < chain.count; i++) {
            toggle_line(area, centre + chain.points[i], centre + chain.points[i + 1], 0);
        }
    }
}

// Built anew for every pick, so changed flags or a changed view count at once. Objects have no
// flag here, just as draw_all draws them unconditionally.
level::pick_filter view_pick_filter(const working_area& area) {
    level::pick_filter filter;
    filter.polygons = area.shown.polygons != 0;
    filter.grass = area.shown.grass != 0;
    filter.pictures = area.shown.pictures != 0;
    filter.radius = near_distance(area.view);
    return filter;
}

}  // namespace

// Both forms wrap: with 4 vertices, k = 3 forward and k = 0 backward each run from vertex 3 to
// vertex 0. As the backward form still goes from k-1 to k, either call can erase the edge the
// other drew, given the same dotted value.
void toggle_edge(const working_area& area, const polygon& polygon, int k, int forward, int dotted) {
    const int n = polygon.vertex_count;
    if (k < 0 || k >= n) {
        internal_error("gyuru::kirajz-ban k < 0 || k >= pontszam!");
    }
    if (forward) {
        toggle_line(area, polygon.points[k], polygon.points[k + 1 < n ? k + 1 : 0], dotted);
    } else {
        toggle_line(area, polygon.points[k > 0 ? k - 1 : n - 1], polygon.points[k], dotted);
    }
}

void toggle_polygon(const working_area& area, const polygon& polygon) {
    // With two vertices, the edge there and the edge back would lie on the same line and largely
    // cancel out.
    if (polygon.vertex_count < 3 || polygon.vertex_count > MAX_VERTICES) {
        internal_error("gyuru::osszrajz-ban pontszam < 3 || pontszam > MAXPONT!");
    }
    for (int k = 0; k < polygon.vertex_count; k++) {
        toggle_edge(area, polygon, k, 1, 0);
    }
}

void draw_object(const working_area& area, const level_object& object) {
    constexpr int SIDES = 16;
    constexpr double RADIUS = 0.4;
    const vec2& pos = object.pos;
    // Each side computes its end just as the next side computes its start, so neighbours share the
    // exact corner.
    for (int j = 0; j < SIDES; j++) {
        const double a1 = j * 2 * PI / SIDES;
        const double a2 = (j + 1) * 2 * PI / SIDES;
        toggle_line(area, pos + vec2(RADIUS * std::sin(a1), RADIUS * std::cos(a1)),
                    pos + vec2(RADIUS * std::sin(a2), RADIUS * std::cos(a2)), 0);
    }
    constexpr double CROSS = 0.02;
    toggle_line(area, pos + vec2(-CROSS, -CROSS), pos + vec2(CROSS, CROSS), 0);
    toggle_line(area, pos + vec2(CROSS, -CROSS), pos + vec2(-CROSS, CROSS), 0);
    switch (object.type) {
        case OBJECT_EXIT:
            draw_letter(area, pos, LETTER_E);
            break;
        case OBJECT_FOOD:
            draw_letter(area, pos, LETTER_F);
            break;
        case OBJECT_KILLER:
            draw_letter(area, pos, LETTER_K);
            break;
        case OBJECT_START:
            draw_letter(area, pos, LETTER_S);
            break;
        default:
            internal_error("iugiffiif");
    }
}

void draw_picture_outline(const working_area& area, const level_picture& picture) {
    const vec2 corner = picture.pos;
    const vec2 right = corner + vec2(picture.size.x, 0.0);
    const vec2 far = corner + picture.size;
    const vec2 down = corner + vec2(0.0, picture.size.y);
    // The sides run round in one direction, so each corner is toggled by the side that starts
    // there and left out by the one that ends there.
    toggle_line(area, corner, right, 0);
    toggle_line(area, right, far, 0);
    toggle_line(area, far, down, 0);
    toggle_line(area, down, corner, 0);
}

void draw_all(const working_area& area, const level& level) {
    for (const polygon* polygon : level.polygons) {
        // Slots may be null. A grass polygon obeys only the grass flag, any other only the
        // polygons flag.
        if (polygon && (polygon->grass ? area.shown.grass : area.shown.polygons)) {
            toggle_polygon(area, *polygon);
        }
    }
    for (const level_object* object : level.objects) {
        if (object) {
            draw_object(area, *object);
        }
    }
    if (area.shown.pictures) {
        for (const level_picture* picture : level.pictures) {
            if (picture) {
                draw_picture_outline(area, *picture);
            }
        }
    }
}

polygon* nearest_vertex(const working_area& area, level& level, vec2 point, int* index,
                        double* distance, const polygon* excluded) {
    return level.nearest_vertex(point, index, distance, excluded, view_pick_filter(area));
}

level_object* nearest_object(const working_area& area, level& level, vec2 point, double* distance) {
    return level.nearest_object(point, distance, view_pick_filter(area));
}

level_picture* nearest_picture(const working_area& area, level& level, vec2 point,
                               double* distance) {
    return level.nearest_picture(point, distance, view_pick_filter(area));
}

int insert_vertex(gui_context& gui, polygon& polygon, int k) {
    // A polygon with MAX_VERTICES - 1 vertices can still take one more.
    if (polygon.vertex_count + 1 > MAX_VERTICES) {
        dialog(gui, "You cannot add more points to this GYURU!");
        return 0;
    }
    return polygon.duplicate_vertex(k);
}
