#pragma once
// The editor's view of the level: which level rectangle the working area
// (x 107..639, y 36..479) shows, the conversions between level coordinates
// and screen pixels, zooming, and toggle_line, the toggled line drawing through
// which everything the editor shows of the level is drawn.
//
// Level y grows downwards on the screen, as screen y does.

#include "base/geometry.h"
#include "base/vec2.h"

class level;
class picture;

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

// Which level rectangle the working area shows: level coordinates at its
// top-left corner (x1, y1) and at its right and bottom edges (x2, y2), the
// scale, and a circle around it that covers the working area with a margin
// (lines are cut to it before any pixel work). The default is the view of
// program start; the editor replaces it with a Zoom Fill.
struct editor_view {
    double x1 = -10.0;
    double y1 = -10.0;
    double x2 = 20.0 * VIEW_ASPECT - 10.0;
    double y2 = 10.0;
    double pixels_per_unit = 1.0;
    double units_per_pixel = 1.0;
    vec2 centre{0.0, 0.0};
    double radius = 1.0;
};

// What the working area shows and lets the user pick (all on at first).
// Objects are always shown.
struct view_filter {
    int polygons = 1;
    int grass = 1;
    int pictures = 1;
};

// The working area as it is drawn: the view, what it shows, the drawing
// buffer (the gui's) and whether toggles stay in the buffer (a full redraw
// draws there and shows it all at once) or reach the screen too.
struct working_area {
    editor_view view;
    view_filter shown;
    picture* buffer = nullptr;
    int buffer_only = 0;
};

// Screen pixel -> level coordinate.
double to_level_x(const editor_view& view, int sx);
double to_level_y(const editor_view& view, int sy);
// Level coordinate -> screen pixel (rounded to the nearest).
int to_screen_x(const editor_view& view, double x);
int to_screen_y(const editor_view& view, double y);

// The level length of 10 screen pixels: every "near" test of the editor
// accepts distances up to it.
double near_distance(const editor_view& view);

// 170 / view width: 1 at the widest view.
double zoom_value(const editor_view& view);

// Centres the view on centre with the given width (clamped to 0.017..170),
// then keeps it near the level shown (its bounding box, objects and pictures
// included; null keeps it nowhere). The zooms below keep it so too.
void set_view(editor_view& view, const level* shown, vec2 centre, double width);
// 1.5 times wider around the same centre.
void zoom_out(editor_view& view, const level* shown);
// The smallest view that holds the rectangle (corners in any order); a
// rectangle thinner than 1e-7 in either direction changes nothing.
void zoom_to_rect(editor_view& view, const level* shown, double x1, double y1, double x2,
                  double y2);
// The view that fits the whole level shown with a 5% margin (null: the
// origin).
void zoom_fill(editor_view& view, const level* shown);

// Toggles (colour index + 128) the pixels of the line from a to b inside
// the working area, in its buffer and, unless buffer_only, on the screen
// (which the caller has locked with lock_screen). b's own pixel is left out, so
// a closed chain of lines toggles each vertex once and a line drawn twice
// disappears. Dotted: every fourth pixel along the major axis.
void toggle_line(const working_area& area, vec2 a, vec2 b, int dotted);
