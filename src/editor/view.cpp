/*
 * Maps level coordinates to pixels of the working area and back, and draws toggled lines through
 * that mapping. Each zoom that changes the view does so through set_view, which clamps the width,
 * derives the scale, shifts the rectangle towards the level and then recomputes centre and radius.
 * toggle_line uses that circle to drop or shorten a line, converts it to pixels and flips them
 * along the major axis. The fields of a view depend on each other, so they have to be changed
 * together.
 */
#include "editor/view.h"

#include <cmath>
#include <utility>

#include "base/fatal.h"
#include "base/geometry.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "level/level.h"

namespace {

// Truncation toward zero that stays defined for values no int can hold
// (a far-away point at the closest zoom).
int truncate(double v) {
    // Written as a negated comparison so that NaN lands here too and gives 0; other values this
    // low give the smallest int.
    if (!(v > -2147483648.0)) {
        return v != v ? 0 : -2147483647 - 1;
    }
    if (v >= 2147483647.0) {
        return 2147483647;
    }
    return static_cast<int>(v);
}

// Half the diagonal of a square of this width, plus 1%. The view is wider than high, so the circle
// covers it: width 100 gives about 71.4, while its corners are about 65.1 from the centre.
double radius_for_width(double width) {
    return width * std::sqrt(2.0) * 0.5 * 1.01;
}

// How far a view edge must move so that the view stays near the level: the
// far edge may not be left beyond min + limit, the near edge not before
// max - limit; the first rule wins when both apply.
double clamp_shift(double low_edge, double high_edge, double level_min, double level_max,
                   double limit) {
    double shift = 0.0;
    if (level_max - limit > low_edge) {
        shift = (level_max - limit) - low_edge;
    }
    // Tested last so that it overwrites the shift above. With a level from 0 to 40 and limit 170,
    // a view from 200 to 220 gets -50 and ends at 150 to 170.
    if (level_min + limit < high_edge) {
        shift = (level_min + limit) - high_edge;
    }
    return shift;
}

}  // namespace

// Column VIEW_LEFT gives x1 and column 639, which is 532 pixels further, gives x2.
double to_level_x(const editor_view& view, int sx) {
    return (sx - VIEW_LEFT) * view.units_per_pixel + view.x1;
}

double to_level_y(const editor_view& view, int sy) {
    return (sy - VIEW_TOP) * view.units_per_pixel + view.y1;
}

// Half a pixel is added before truncating. At width 100 the scale is 5.32, so a point 10 units
// right of x1 gives 53.2 + 0.5 + 107 and lands on column 160.
int to_screen_x(const editor_view& view, double x) {
    const double scaled = (x - view.x1) * view.pixels_per_unit;
    return truncate(scaled + 0.5 + VIEW_LEFT);
}

int to_screen_y(const editor_view& view, double y) {
    const double scaled = (y - view.y1) * view.pixels_per_unit;
    return truncate(scaled + 0.5 + VIEW_TOP);
}

// The columns 110 and 100 are arbitrary, as x1 cancels out in the difference. At width 170 the
// result is about 3.2 units.
double near_distance(const editor_view& view) {
    return std::fabs(to_level_x(view, 110) - to_level_x(view, 100));
}

double zoom_value(const editor_view& view) {
    const double width = std::fabs(view.x2 - view.x1);
    if (width == 0.0) {
        internal_error("getzoomvalue-ban 0-val osztas!");
    }
    return MAX_VIEW_WIDTH / width;
}

void set_view(editor_view& view, const level* shown, vec2 centre, double width) {
    if (width < MIN_VIEW_WIDTH) {
        width = MIN_VIEW_WIDTH;
    }
    if (width > MAX_VIEW_WIDTH) {
        width = MAX_VIEW_WIDTH;
    }
    view.x1 = centre.x - width * 0.5;
    view.x2 = centre.x + width * 0.5;
    // Height follows from width, so one scale serves both axes.
    const double height = width / VIEW_ASPECT;
    view.y1 = centre.y - height * 0.5;
    view.y2 = centre.y + height * 0.5;
    // The scale may be set before the shift below, which moves opposite edges equally and leaves
    // the width alone.
    view.pixels_per_unit = VIEW_WIDTH_PIXELS / (view.x2 - view.x1);
    view.units_per_pixel = 1.0 / view.pixels_per_unit;

    if (shown) {
        double minx, miny, maxx, maxy;
        shown->bounding_box(1, &minx, &miny, &maxx, &maxy);
        const double dx = clamp_shift(view.x1, view.x2, minx, maxx, MAX_VIEW_WIDTH);
        const double dy = clamp_shift(view.y1, view.y2, miny, maxy, MAX_VIEW_HEIGHT);
        view.x1 += dx;
        view.x2 += dx;
        view.y1 += dy;
        view.y2 += dy;
    }
    // Taken from the shifted edges, not from the centre passed in, because line cutting and
    // zoom_out work from these values.
    view.centre = vec2((view.x1 + view.x2) * 0.5, (view.y1 + view.y2) * 0.5);
    view.radius = radius_for_width(view.x2 - view.x1);
}

void zoom_out(editor_view& view, const level* shown) {
    set_view(view, shown, view.centre, std::fabs(view.x2 - view.x1) * 1.5);
}

void zoom_to_rect(editor_view& view, const level* shown, double x1, double y1, double x2,
                  double y2) {
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    // Also protects the division by the height below.
    if (x2 - x1 < 1e-7 || y2 - y1 < 1e-7) {
        return;
    }
    const vec2 centre((x1 + x2) * 0.5, (y1 + y2) * 0.5);
    // The side that is relatively longer sets the width. A rectangle of 30 by 10 needs width 30,
    // one of 10 by 30 needs about 36.
    if ((x2 - x1) / (y2 - y1) > VIEW_ASPECT) {
        set_view(view, shown, centre, x2 - x1);
    } else {
        set_view(view, shown, centre, (y2 - y1) * VIEW_ASPECT);
    }
}

void zoom_fill(editor_view& view, const level* shown) {
    // Without a level the rectangle stays a point, so zoom_to_rect returns early and the view is
    // kept.
    double minx = 0.0, miny = 0.0, maxx = 0.0, maxy = 0.0;
    if (shown) {
        shown->bounding_box(1, &minx, &miny, &maxx, &maxy);
    }
    const double cx = (minx + maxx) * 0.5;
    const double cy = (miny + maxy) * 0.5;
    const double half_width = (maxx - minx) * 0.5 * 1.05;
    const double half_height = (maxy - miny) * 0.5 * 1.05;
    zoom_to_rect(view, shown, cx - half_width, cy - half_height, cx + half_width, cy + half_height);
}

// --- toggle_line ---

namespace {

// The corners of the working area lie at about 0.91 of the radius, so no point inside the area
// counts as outside.
bool outside_view_circle(const editor_view& view, const vec2& p) {
    return length(p - view.centre) > 0.999 * view.radius;
}

// Where the line from p towards other enters the view circle.
vec2 enter_view_circle(const editor_view& view, const vec2& p, const vec2& other) {
    vec2 direction = other - p;
    vec2 entry;
    if (!line_circle_intersection(p, direction, view.centre, view.radius, &entry)) {
        internal_error("vonal-ban !egyeneskormetszes!");
    }
    return entry;
}

void toggle_pixel(const working_area& area, int x, int y) {
    // The circle is larger than the working area, so lines cut to it still step over pixels beyond
    // the edges.
    if (x < VIEW_LEFT || x >= 640 || y < VIEW_TOP || y >= 480) {
        return;
    }
    // Adding 128 twice gives the old colour back: 10 becomes 138, then 10 again. The colour is
    // read from the buffer, which therefore has to match the screen.
    const int colour = (get_pixel(area.buffer, x, y) + 128) % 256;
    area.buffer->put_pixel(x, y, static_cast<unsigned char>(colour));
    if (!area.buffer_only) {
        locked_screen_pixel(x, y, colour);
    }
}

// Steps along the major axis from (u1, v1) to (u2, v2), leaving out the
// pixel of the second point as passed in; plot gets (major, minor).
template <typename Plot>
void step_line(double u1, double v1, double u2, double v2, int dotted, const char* same_message,
               Plot plot) {
    if (u2 == u1) {
        internal_error(same_message);
    }
    bool swapped = false;
    if (u2 < u1) {
        std::swap(u1, u2);
        std::swap(v1, v2);
        swapped = true;
    }
    const double slope = (v2 - v1) / (u2 - u1);
    const double intercept = v1 - slope * u1;
    int first = truncate(u1 + 0.5);
    int last = truncate(u2 + 0.5);
    // After a swap the second point sits at the low end, so the first pixel is dropped instead of
    // the last. From 10 to 14 plots 10 to 13, from 14 to 10 plots 11 to 14.
    if (swapped) {
        first++;
    } else {
        last--;
    }
    for (int u = first; u <= last; u++) {
        // Tests the screen coordinate rather than a count from the start, so the dots fall on the
        // same pixels whichever end the line starts from.
        if (dotted && u % 4 != 0) {
            continue;
        }
        const int v = truncate(slope * u + intercept + 0.5);
        plot(u, v);
    }
}

}  // namespace

void toggle_line(const working_area& area, vec2 a, vec2 b, int dotted) {
    if (length(b - a) < 1e-8) {
        return;
    }
    const editor_view& view = area.view;
    const bool a_outside = outside_view_circle(view, a);
    const bool b_outside = outside_view_circle(view, b);
    // The limit is below 1 so that a line barely touching the circle is dropped here and never
    // reaches the intersection, which treats a miss as an internal error.
    if (a_outside && b_outside &&
        point_segment_distance(view.centre, a, b - a) / view.radius > 0.998) {
        return;
    }
    if (a_outside) {
        a = enter_view_circle(view, a, b);
    }
    if (b_outside) {
        b = enter_view_circle(view, b, a);
    }
    // The ends stay fractional so that the slope is not distorted; step_line rounds.
    const double sx1 = (a.x - view.x1) * view.pixels_per_unit + VIEW_LEFT;
    const double sy1 = (a.y - view.y1) * view.pixels_per_unit + VIEW_TOP;
    const double sx2 = (b.x - view.x1) * view.pixels_per_unit + VIEW_LEFT;
    const double sy2 = (b.y - view.y1) * view.pixels_per_unit + VIEW_TOP;
    // Stepping along the longer side keeps the slope within 1, so the line has no gaps. The first
    // lambda swaps the coordinates back.
    if (std::fabs(sy2 - sy1) >= std::fabs(sx2 - sx1)) {
        step_line(sy1, sx1, sy2, sx2, dotted, "vonal-ban y2 == y1!",
                  [&area](int y, int x) { toggle_pixel(area, x, y); });
    } else {
        step_line(sx1, sy1, sx2, sy2, dotted, "vonal-ban x2 == x1!",
                  [&area](int x, int y) { toggle_pixel(area, x, y); });
    }
}
