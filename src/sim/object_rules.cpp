/*
 * Places the level's objects in pixel frames, then finds and resolves touches during a run. The
 * placement must be made before touched_object is called, because it filters by pixel distance
 * before it compares real distances. After a step head_and_objects tests the head against the
 * ground and queues an event for each touch it finds; handle_object_touch applies the effect of
 * one object index. Food is switched off on detection but counted only when handled.
 */
#include "sim/object_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/fatal.h"
#include "base/units.h"
#include "level/level.h"
#include "sim/bike.h"
#include "sim/contact.h"
#include "sim/segment_grid.h"
#include "sim/track.h"

namespace {

// Margins of the images around the level's lines, in pixels.
constexpr double IMAGE_MARGIN_X = 10000.0;
constexpr double PLAY_MARGIN_Y = 1000.0;
constexpr double NAVIGATOR_MARGIN_Y = 4000.0;
// Objects further than this from a point in either pixel coordinate are not
// looked at.
constexpr int NEAR_PIXELS = 200;
// Half the side of an object's frame in the play image.
constexpr double OBJECT_FRAME_HALF = 20.0;

// trunc toward zero into an int; a value beyond the int range saturates.
int pixel(double v) {
    const double t = std::trunc(v);
    // The negated test also catches NaN, which then becomes the lowest int; converting it directly
    // would be undefined.
    if (!(t > -2147483648.0)) {
        return -2147483647 - 1;
    }
    if (t > 2147483647.0) {
        return 2147483647;
    }
    return static_cast<int>(t);
}

// Puts a coordinate of the play image's origin onto the pixel grid.
double on_grid(double c) {
    // Lands on the middle of a pixel. Truncation goes towards zero, so a scaled 123.4 becomes
    // 123.5 and -123.4 becomes -122.5.
    return (std::trunc(c * pixels_per_unit) + 0.5) / pixels_per_unit;
}

// The lowest and highest x and y over both ends of every line.
void line_extent(segment_grid& grid, vec2& low, vec2& high) {
    // The walk shares the grid's sequential cursor, so it has to be rewound first or lines would
    // be missed.
    grid.reset_cursor();
    const segment* segment = grid.next_segment();
    if (!segment) {
        internal_error("Nincs egyetlen szakasz sem definialva!");
    }
    low = segment->start;
    high = segment->start;
    for (; segment; segment = grid.next_segment()) {
        // vector is relative to start, so the far end is their sum.
        for (const vec2 p : {segment->start, segment->start + segment->vector}) {
            low.x = std::min(low.x, p.x);
            low.y = std::min(low.y, p.y);
            high.x = std::max(high.x, p.x);
            high.y = std::max(high.y, p.y);
        }
    }
}

}  // namespace

image_frame play_image_frame(segment_grid& grid) {
    vec2 low, high;
    line_extent(grid, low, high);
    const double ppu = pixels_per_unit;
    image_frame f;
    f.origin = vec2(on_grid(low.x - IMAGE_MARGIN_X / ppu), on_grid(low.y - PLAY_MARGIN_Y / ppu));
    // Measured from the snapped origin, so the right edge stays at the full margin however far the
    // snapping moved the left one.
    f.width = high.x + IMAGE_MARGIN_X / ppu - f.origin.x;
    f.height = high.y + PLAY_MARGIN_Y / ppu - f.origin.y;
    f.scale = ppu;
    return f;
}

image_frame navigator_image_frame(segment_grid& grid) {
    vec2 low, high;
    line_extent(grid, low, high);
    const double ppu = pixels_per_unit;
    image_frame f;
    f.origin = vec2(low.x - IMAGE_MARGIN_X / ppu, low.y - NAVIGATOR_MARGIN_Y / ppu);
    f.width = high.x + IMAGE_MARGIN_X / ppu - f.origin.x;
    f.height = high.y + NAVIGATOR_MARGIN_Y / ppu - f.origin.y;
    // Only the scale is divided; the margins above are converted at the full play scale.
    f.scale = ppu / nav_divisor;
    return f;
}

vec2 object_centre(const level& level, const level_object& object) {
    // Stored levels keep y growing downwards.
    const double stored_y = level.objects_flipped ? -object.pos.y : object.pos.y;
    // Both conventions give the same result: a stored y of 3 yields -3, and the flipped -3 is
    // first turned back to 3 and yields -3 as well.
    return vec2(object.pos.x, -stored_y);
}

object_placement place_objects(level& level, const image_frame& play,
                               const image_frame& navigator) {
    for (level_object* object : level.objects) {
        // Empty slots are skipped here, whereas touched_object stops at the first one.
        if (!object) {
            continue;
        }
        const vec2 c = object_centre(level, *object);
        object->image_x = pixel((c.x - play.origin.x) * play.scale - OBJECT_FRAME_HALF);
        object->image_y = pixel((c.y - play.origin.y) * play.scale - OBJECT_FRAME_HALF);
        object->navigator_x = pixel((c.x - navigator.origin.x) * navigator.scale);
        object->navigator_y = pixel((c.y - navigator.origin.y) * navigator.scale);
    }
    // The origin travels with the placement so that touched_object converts its point in the same
    // frame as the stored positions.
    return object_placement{true, play.origin};
}

object_placement prepare_play_image_positions(const track& track) {
    return place_objects(track.level, play_image_frame(track.grid),
                         navigator_image_frame(track.grid));
}

int touched_object(const run_rules& run, const level& level, const vec2& p, double r) {
    if (!run.placement.ready) {
        internal_error("uovruor");
    }
    const vec2 origin = run.placement.origin;
    const int px = pixel((p.x - origin.x) * pixels_per_unit);
    const int py = pixel((p.y - origin.y) * pixels_per_unit);
    // Squared to avoid a root: for the head it is (0.238 + 0.4) squared, about 0.407. The
    // comparison below is strict, so exact tangency is no touch.
    const double reach = (r + OBJECT_RADIUS) * (r + OBJECT_RADIUS);
    for (int i = 0; i < MAX_OBJECTS; i++) {
        const level_object* object = level.objects[i];
        if (!object) {
            break;
        }
        if (!object->active) {
            continue;
        }
        if (object->type == OBJECT_EXIT && !run.mode.single && run.mode.flag_tag) {
            continue;
        }
        // image_x and image_y are frame corners, 20 pixels below the centre in each coordinate, so
        // the window spans about 220 pixels on one side of the centre and 180 on the other. The
        // wider type keeps saturated values from overflowing in the subtraction.
        if (std::abs(static_cast<long long>(object->image_x) - px) > NEAR_PIXELS ||
            std::abs(static_cast<long long>(object->image_y) - py) > NEAR_PIXELS) {
            continue;
        }
        // Uses pos directly, without object_centre, so the objects must be in the flipped play
        // convention while a run is on.
        if (length_squared(p - object->pos) < reach) {
            return i;
        }
    }
    return -1;
}

int handle_object_touch(run_rules& run, level& level, const riders& bikes, int index,
                        int& food_counter, bike& m) {
    if (index < 0 || index >= MAX_OBJECTS) {
        internal_error("spritefeldolgoz-ban sorszam < 0 || sorszam >= MAXKEREK!");
    }
    level_object* object = level.objects[index];
    if (!object) {
        internal_error("spritefeldolgoz-ban !Ptop->kerektomb[sorszam]!");
    }
    switch (object->type) {
        case OBJECT_KILLER:
            return 0;
        case OBJECT_FOOD:
            // Already cleared when the touch came from head_and_objects; clearing it here covers a
            // direct call as well.
            object->active = 0;
            food_counter++;
            run.events.push(EVENT_FOOD_EATEN, 0.99, -1);
            // Food with a gravity value outside this range is eaten without changing the bike's
            // gravity.
            if (object->gravity >= FOOD_GRAVITY_UP && object->gravity <= FOOD_GRAVITY_RIGHT) {
                // Food gravity 1..4 (up, down, left, right) is bike gravity 0..3.
                m.gravity = object->gravity - 1;
            }
            return 2;
        case OBJECT_EXIT:
            // Two players eat for both: the exit counts their food together.
            if (bikes.a.food_eaten + bikes.b.food_eaten >= run.mode.total_food) {
                return 1;
            }
            return 2;
        default:
            return 2;
    }
}

bool head_and_objects(run_rules& run, const track& track, bike& m) {
    // Ground contact of the head ends the test at once, so no object event is queued for that
    // step.
    if (contact_points(track.grid, m.head, head_radius).n > 0) {
        return true;
    }
    bool found_food;
    // touched_object reports only the first match, so food can hide another object behind it. A
    // wheel over food in slots 4 and 7 finds 4, then 7, then nothing. The loop ends because each
    // repeat needs food that was just switched off. An exit or killer still touched is queued
    // again on every pass.
    do {
        found_food = false;
        const vec2 centres[3] = {m.wheel_front.pos, m.wheel_rear.pos, m.head};
        const double radii[3] = {m.wheel_front.radius, m.wheel_rear.radius, head_radius};
        for (int k = 0; k < 3; k++) {
            const int index = touched_object(run, track.level, centres[k], radii[k]);
            if (index < 0) {
                continue;
            }
            run.events.push(EVENT_OBJECT_TOUCHED, 0.0, index);
            level_object* object = track.level.objects[index];
            if (object->type == OBJECT_FOOD) {
                object->active = 0;
                found_food = true;
            }
        }
    } while (found_food);
    return false;
}
