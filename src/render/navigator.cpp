#include "render/navigator.h"

#include <cmath>

#include "base/fatal.h"
#include "base/units.h"
#include "image/picture.h"
#include "level/level.h"
#include "lgr/graphics_set.h"
#include "render/level_image.h"
#include "render/level_images.h"
#include "render/play_view.h"
#include "sim/bike.h"
#include "sim/object_rules.h"

namespace {

// Where the own bike sits in the map: this share of its width from the
// left at slide 0, from the right at slide 1.
constexpr double BIKE_EDGE_SHARE = 0.2;

int truncated(double v) {
    return static_cast<int>(std::trunc(v));
}

bool first_colour_is_own(int view_number) {
    return !bikes_swapped() == (view_number == 1);
}

void draw_object_rings(pic8* pic, pixel_pos corner, int xn) {
    const view_layout& l = View_layout;
    const bool flag_tag = !Play_mode.single && Play_mode.flag_tag;
    for (int i = 0; i < MAXKEREK; i++) {
        const kerek* object = Ptop->kerektomb[i];
        if (!object) {
            break;
        }
        const bool food = object->type == KEREK_FOOD && object->active;
        const bool exit = object->type == KEREK_EXIT && !flag_tag;
        if (!food && !exit) {
            continue;
        }
        const int x = object->navigator_x - corner.x;
        const int y = object->navigator_y - corner.y;
        if (x < 0 || x > l.nav_width - 1 || y < 0 || y > l.nav_height - 1) {
            continue;
        }
        kigyuru(pic, x + xn, y + 1, food ? Plgr->nav_food_colour : Plgr->nav_object_colour[0]);
    }
}

void draw_frame(pic8* pic, int xn) {
    const view_layout& l = View_layout;
    const unsigned char colour = Plgr->nav_frame_colour;
    for (int y = 0; y <= l.nav_height + 1; y++) {
        pic->ppixel(xn - 1, y, colour);
        pic->ppixel(xn + l.nav_width, y, colour);
    }
    for (const int y : {0, l.nav_height + 1}) {
        unsigned char* row = pic->getptr(y);
        for (int x = xn; x < xn + l.nav_width; x++) {
            row[x] = colour;
        }
    }
}

}  // namespace

void kigyuru(pic8* pic, int x, int y, unsigned char colour) {
    if (x <= 0 || x >= pic->getxsize() - 1 || y <= 0 || y >= pic->getysize() - 1) {
        hiba("kigyuru-ben x, vagy y lelog!");
    }
    for (int dx = -1; dx <= 1; dx++) {
        pic->ppixel(x + dx, y - 1, colour);
        pic->ppixel(x + dx, y + 1, colour);
    }
    pic->ppixel(x - 1, y, colour);
    pic->ppixel(x + 1, y, colour);
}

unsigned char navigator_own_colour(int view_number) {
    return first_colour_is_own(view_number) ? Plgr->nav_bike1_colour : Plgr->nav_bike2_colour;
}

unsigned char navigator_other_colour(int view_number) {
    return first_colour_is_own(view_number) ? Plgr->nav_bike2_colour : Plgr->nav_bike1_colour;
}

void navigator(int view_number, pic8* pic, double slide, vekt2 own, const motor* other) {
    const view_layout& l = View_layout;
    const double to_map = pixels_per_unit / nav_divisor;
    const double map_width = (l.nav_width * nav_divisor) * (1 / pixels_per_unit);
    const double map_height = (l.nav_height * nav_divisor) * (1 / pixels_per_unit);
    const vekt2 d((slide * (1 - BIKE_EDGE_SHARE * 2) + BIKE_EDGE_SHARE) * map_width,
                  map_height * 0.5);
    const vekt2 q = own - d;
    const int xn = truncated(slide * l.nav_free_width + l.nav_margin);

    Pecsetview->kitesz(view_number, pic, q, xn, 1, xn + l.nav_width - 1, l.nav_height);
    draw_object_rings(pic, pixel_position(*Pecsetview, q), xn);
    if (other) {
        const vekt2 o = other->chassis.pos - q;
        const int e = truncated(o.x * to_map + xn);
        const int f = truncated(o.y * to_map + 1);
        if (e >= xn && e <= xn + l.nav_width - 1 && f >= 1 && f <= l.nav_height) {
            kigyuru(pic, e, f, navigator_other_colour(view_number));
        }
    }
    kigyuru(pic, xn + truncated(d.x * to_map), 1 + truncated(d.y * to_map),
            navigator_own_colour(view_number));
    draw_frame(pic, xn);
}
