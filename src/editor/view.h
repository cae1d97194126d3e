#pragma once
// The editor's view of the level: which level rectangle the working area
// (x 107..639, y 36..479) shows, the conversions between level coordinates
// and screen pixels, zooming, and vonal, the toggled line drawing through
// which everything the editor shows of the level is drawn.
//
// Level y grows downwards on the screen, as screen y does.

#include "base/geometry.h"  // before the function vonal, which hides its segment record
#include "base/vec2.h"

// The working area's top-left corner on the screen.
inline constexpr int VIEW_LEFT = 107;
inline constexpr int VIEW_TOP = 36;
// Its width and height in pixels, as the view scale counts them.
inline constexpr int VIEW_WIDTH_PIXELS = 640 - VIEW_LEFT - 1;  // 532
inline constexpr int VIEW_HEIGHT_PIXELS = 480 - VIEW_TOP - 1;  // 443

// The working area's width-to-height ratio.
inline constexpr double view_aspect =
    static_cast<double>(VIEW_WIDTH_PIXELS) / static_cast<double>(VIEW_HEIGHT_PIXELS);

// The view width is kept between these (level units).
inline constexpr double MIN_VIEW_WIDTH = 0.017;
inline constexpr double MAX_VIEW_WIDTH = 170.0;
inline constexpr double max_view_height = MAX_VIEW_WIDTH / view_aspect;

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
extern vekt2 view_centre;
extern double view_radius;

// While set, vonal toggles pixels in Buffsima only, not on the screen too.
extern int buffer_only;

// What the working area shows and lets the user pick (all 1 at start).
// Objects are always shown.
extern int view_polygons;
extern int view_grass;
extern int view_pictures;

// Screen pixel -> level coordinate.
double toworld_x(int sx);
double toworld_y(int sy);
// Level coordinate -> screen pixel (rounded to the nearest).
int toscreen_x(double x);
int toscreen_y(double y);

// The level length of 10 screen pixels: every "near" test of the editor
// accepts distances up to it.
double neardist();

// 170 / view width: 1 at the widest view.
double getzoomvalue();

// Centres the view on centre with the given width (clamped to 0.017..170),
// then keeps it near the level (the bounding box of Ptop, objects and
// pictures included).
void setview(vekt2 centre, double width);
// 1.5 times wider around the same centre.
void zoomout();
// The smallest view that holds the rectangle (corners in any order); a
// rectangle thinner than 1e-7 in either direction changes nothing.
void zoomrect(double x1, double y1, double x2, double y2);
// The view that fits the whole level with a 5% margin.
void zoomfill();

// Toggles (colour index + 128) the pixels of the line from a to b inside
// the working area, in Buffsima and, unless buffer_only, on the screen
// (which the caller has locked with lfb_p). b's own pixel is left out, so
// a closed chain of lines toggles each vertex once and a line drawn twice
// disappears. Dotted: every fourth pixel along the major axis.
// (The collision segment record of sim/geometry.h has the same name; after
// this declaration it is reached as "struct vonal".)
void vonal(vekt2 a, vekt2 b, int dotted);

// Back to the view of program start (tests).
void reset_view();
