/*
 * Draws the navigator map into a view picture: first the map image, then the object rings, the
 * other bike's ring, the own bike's ring and last the frame. All positions are taken from one map
 * corner, worked out from the slide and the own bike's position. The map fills rows 1 to
 * nav_height and starts at column xn, which leaves one pixel on each side for the frame.
 */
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

namespace {

// Where the own bike sits in the map: this share of its width from the
// left at slide 0, from the right at slide 1.
constexpr double BIKE_EDGE_SHARE = 0.2;

// Rounds toward zero: 12.9 gives 12 and -0.9 gives 0.
int truncated(double v) {
    return static_cast<int>(std::trunc(v));
}

// True for view 1 with the bikes unswapped and for the other view with them swapped.
bool first_colour_is_own(const view_options& options, int view_number) {
    return !bikes_swapped(options) == (view_number == 1);
}

void draw_object_rings(const level_images& images, const view_layout& l, picture* pic,
                       pixel_pos corner, int xn, bool flag_tag_play) {
    const graphics_set& set = *images.graphics;
    for (int i = 0; i < MAX_OBJECTS; i++) {
        const level_object* object = images.shown_level->objects[i];
        if (!object) {
            // The first null entry ends the object list.
            break;
        }
        const bool food = object->type == OBJECT_FOOD && object->active;
        const bool exit = object->type == OBJECT_EXIT && !flag_tag_play;
        if (!food && !exit) {
            continue;
        }
        const int x = object->navigator_x - corner.x;
        const int y = object->navigator_y - corner.y;
        // Only the centre has to lie on the map. A ring at its edge reaches one pixel further,
        // onto the border that draw_frame paints over later.
        if (x < 0 || x > l.nav_width - 1 || y < 0 || y > l.nav_height - 1) {
            continue;
        }
        draw_ring(pic, x + xn, y + 1, food ? set.nav_food_colour : set.nav_object_colour[0]);
    }
}

// The side columns run from row 0 to nav_height + 1 and so include the corners; the top and bottom
// rows fill only the columns between them.
void draw_frame(const graphics_set& set, const view_layout& l, picture* pic, int xn) {
    const unsigned char colour = set.nav_frame_colour;
    for (int y = 0; y <= l.nav_height + 1; y++) {
        pic->put_pixel(xn - 1, y, colour);
        pic->put_pixel(xn + l.nav_width, y, colour);
    }
    for (const int y : {0, l.nav_height + 1}) {
        unsigned char* row = pic->row_pointer(y);
        for (int x = xn; x < xn + l.nav_width; x++) {
            row[x] = colour;
        }
    }
}

}  // namespace

// The centre needs a free pixel on every side: in a picture 640 wide, x may be 1 to 638.
void draw_ring(picture* pic, int x, int y, unsigned char colour) {
    if (x <= 0 || x >= pic->get_xsize() - 1 || y <= 0 || y >= pic->get_ysize() - 1) {
        internal_error("kigyuru-ben x, vagy y lelog!");
    }
    for (int dx = -1; dx <= 1; dx++) {
        pic->put_pixel(x + dx, y - 1, colour);
        pic->put_pixel(x + dx, y + 1, colour);
    }
    pic->put_pixel(x - 1, y, colour);
    pic->put_pixel(x + 1, y, colour);
}

unsigned char navigator_own_colour(const graphics_set& set, const view_options& options,
                                   int view_number) {
    return first_colour_is_own(options, view_number) ? set.nav_bike1_colour : set.nav_bike2_colour;
}

unsigned char navigator_other_colour(const graphics_set& set, const view_options& options,
                                     int view_number) {
    return first_colour_is_own(options, view_number) ? set.nav_bike2_colour : set.nav_bike1_colour;
}

void navigator(const play_view_state& view, const level_images& images, int view_number,
               picture* pic, double slide, vec2 own, const bike* other, bool flag_tag_play) {
    const graphics_set& set = *images.graphics;
    level_image& map = *images.navigator;
    const view_layout& l = view.layout;
    const double to_map = pixels_per_unit / nav_divisor;
    const double map_width = (l.nav_width * nav_divisor) * (1 / pixels_per_unit);
    const double map_height = (l.nav_height * nav_divisor) * (1 / pixels_per_unit);
    // Offset of the own bike from the map's corner, in level units. Slide 0 puts it at 0.2 of the
    // width, 0.5 at the middle and 1 at 0.8; vertically it is always centred.
    const vec2 d((slide * (1 - BIKE_EDGE_SHARE * 2) + BIKE_EDGE_SHARE) * map_width,
                 map_height * 0.5);
    const vec2 q = own - d;
    // Slide 0 puts the map at nav_margin, slide 1 nav_free_width columns further right.
    const int xn = truncated(slide * l.nav_free_width + l.nav_margin);

    map.draw_window(view_number, pic, q, xn, 1, xn + l.nav_width - 1, l.nav_height);
    draw_object_rings(images, l, pic, pixel_position(map, q), xn, flag_tag_play);
    if (other) {
        const vec2 o = other->chassis.pos - q;
        const int e = truncated(o.x * to_map + xn);
        const int f = truncated(o.y * to_map + 1);
        // Unlike the own bike, the other one can be anywhere in the level, and draw_ring stops
        // with an error for a centre outside the picture.
        if (e >= xn && e <= xn + l.nav_width - 1 && f >= 1 && f <= l.nav_height) {
            draw_ring(pic, e, f, navigator_other_colour(set, view.options, view_number));
        }
    }
    // No range check is needed for a slide of 0 to 1, since d then stays between 0.2 and 0.8 of
    // the map's width.
    draw_ring(pic, xn + truncated(d.x * to_map), 1 + truncated(d.y * to_map),
              navigator_own_colour(set, view.options, view_number));
    // The frame comes last so that it covers ring pixels that spill over the map's edge.
    draw_frame(set, l, pic, xn);
}
