#pragma once
// The editor's view of the level: which level rectangle the working area
// (x 107..639, y 36..479) shows, the conversions between level coordinates
// and screen pixels, zooming, and toggle_line, the toggled line drawing through
// which everything the editor shows of the level is drawn.
//
// Level y grows downwards on the screen, as screen y does.

#include "base/geometry.h"
#include "base/vec2.h"

// The working area's top-left corner on the screen.
inline constexpr int VIEW_LEFT = 107;
inline constexpr int VIEW_TOP = 36;
// Its width and height in pixels, as the view scale counts them.
inline constexpr int VIEW_WIDTH_PIXELS = 640 - VIEW_LEFT - 1;  // 532
inline constexpr int VIEW_HEIGHT_PIXELS = 480 - VIEW_TOP - 1;  // 443

// The working area's width-to-height ratio.
inline constexpr double VIEW_ASPECT =
    static_cast<double>(VIEW_WIDTH_PIXELS) / static_cast<double>(VIEW_HEIGHT_PIXELS);

// The view width is kept between these (level units).
inline constexpr double MIN_VIEW_WIDTH = 0.017;
inline constexpr double MAX_VIEW_WIDTH = 170.0;
inline constexpr double MAX_VIEW_HEIGHT = MAX_VIEW_WIDTH / VIEW_ASPECT;

// Level coordinates at the working area's top-left corner (x1, y1) and at
// its right and bottom edges (x2, y2).
extern double view_x1;
extern double view_y1;
extern double view_x2;
extern double view_y2;
extern double view_pixels_per_unit;
extern double view_units_per_pixel;
// A circle around the view that covers the working area with a margin;
// lines are cut to it before any pixel work.
extern vec2 view_centre;
extern double view_radius;

// While set, toggle_line toggles pixels in screen_buffer only, not on the screen too.
extern int buffer_only;

// What the working area shows and lets the user pick (all 1 at start).
// Objects are always shown.
extern int view_polygons;
extern int view_grass;
extern int view_pictures;

// Screen pixel -> level coordinate.
double to_level_x(int sx);
double to_level_y(int sy);
// Level coordinate -> screen pixel (rounded to the nearest).
int to_screen_x(double x);
int to_screen_y(double y);

// The level length of 10 screen pixels: every "near" test of the editor
// accepts distances up to it.
double near_distance();

// 170 / view width: 1 at the widest view.
double zoom_value();

// Centres the view on centre with the given width (clamped to 0.017..170),
// then keeps it near the level (the bounding box of current_level, objects and
// pictures included).
void set_view(vec2 centre, double width);
// 1.5 times wider around the same centre.
void zoom_out();
// The smallest view that holds the rectangle (corners in any order); a
// rectangle thinner than 1e-7 in either direction changes nothing.
void zoom_to_rect(double x1, double y1, double x2, double y2);
// The view that fits the whole level with a 5% margin.
void zoom_fill();

// Toggles (colour index + 128) the pixels of the line from a to b inside
// the working area, in screen_buffer and, unless buffer_only, on the screen
// (which the caller has locked with lock_screen). b's own pixel is left out, so
// a closed chain of lines toggles each vertex once and a line drawn twice
// disappears. Dotted: every fourth pixel along the major axis.
void toggle_line(vec2 a, vec2 b, int dotted);

// Back to the view of program start (tests).
void reset_view();
