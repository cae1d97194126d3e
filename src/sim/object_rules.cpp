#include "sim/object_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/fatal.h"
#include "base/units.h"
#include "level/level.h"
#include "sim/bike.h"
#include "sim/contact.h"
#include "sim/event_queue.h"
#include "sim/segment_grid.h"

play_mode Play_mode;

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

bool ready = false;
vekt2 origin;

// trunc toward zero into an int; a value beyond the int range saturates.
int pixel(double v) {
    const double t = std::trunc(v);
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
    return (std::trunc(c * pixels_per_unit) + 0.5) / pixels_per_unit;
}

// The lowest and highest x and y over both ends of every line.
void line_extent(vekt2& low, vekt2& high) {
    if (!Ptop || !Pszak) {
        hiba("ecset::ecset !Ptop || !Pszak!");
    }
    Pszak->reset_cursor();
    const vonal* segment = Pszak->next_segment();
    if (!segment) {
        hiba("Nincs egyetlen szakasz sem definialva!");
    }
    low = segment->start;
    high = segment->start;
    for (; segment; segment = Pszak->next_segment()) {
        for (const vekt2 p : {segment->start, segment->start + segment->vector}) {
            low.x = std::min(low.x, p.x);
            low.y = std::min(low.y, p.y);
            high.x = std::max(high.x, p.x);
            high.y = std::max(high.y, p.y);
        }
    }
}

}  // namespace

image_frame play_image_frame() {
    vekt2 low, high;
    line_extent(low, high);
    const double ppu = pixels_per_unit;
    image_frame f;
    f.origin = vekt2(on_grid(low.x - IMAGE_MARGIN_X / ppu), on_grid(low.y - PLAY_MARGIN_Y / ppu));
    f.width = high.x + IMAGE_MARGIN_X / ppu - f.origin.x;
    f.height = high.y + PLAY_MARGIN_Y / ppu - f.origin.y;
    f.scale = ppu;
    return f;
}

image_frame navigator_image_frame() {
    vekt2 low, high;
    line_extent(low, high);
    const double ppu = pixels_per_unit;
    image_frame f;
    f.origin = vekt2(low.x - IMAGE_MARGIN_X / ppu, low.y - NAVIGATOR_MARGIN_Y / ppu);
    f.width = high.x + IMAGE_MARGIN_X / ppu - f.origin.x;
    f.height = high.y + NAVIGATOR_MARGIN_Y / ppu - f.origin.y;
    f.scale = ppu / nav_divisor;
    return f;
}

vekt2 object_centre(const kerek& object) {
    // Stored levels keep y growing downwards.
    const double stored_y = Ptop && Ptop->kerekekfejjellefel ? -object.pos.y : object.pos.y;
    return vekt2(object.pos.x, -stored_y);
}

void place_objects(const image_frame& play, const image_frame& navigator) {
    if (!Ptop) {
        hiba("ecset::ecset !Ptop || !Pszak!");
    }
    for (kerek* object : Ptop->kerektomb) {
        if (!object) {
            continue;
        }
        const vekt2 c = object_centre(*object);
        object->image_x = pixel((c.x - play.origin.x) * play.scale - OBJECT_FRAME_HALF);
        object->image_y = pixel((c.y - play.origin.y) * play.scale - OBJECT_FRAME_HALF);
        object->navigator_x = pixel((c.x - navigator.origin.x) * navigator.scale);
        object->navigator_y = pixel((c.y - navigator.origin.y) * navigator.scale);
    }
    origin = play.origin;
    ready = true;
}

void prepare_play_image_positions() {
    place_objects(play_image_frame(), navigator_image_frame());
}

void forget_play_image_positions() {
    ready = false;
}

bool play_image_positions_ready() {
    return ready;
}

vekt2 play_image_origin() {
    return origin;
}

int touched_object(const vekt2& p, double r) {
    if (!ready) {
        hiba("uovruor");
    }
    const int px = pixel((p.x - origin.x) * pixels_per_unit);
    const int py = pixel((p.y - origin.y) * pixels_per_unit);
    const double reach = (r + OBJECT_RADIUS) * (r + OBJECT_RADIUS);
    for (int i = 0; i < MAXKEREK; i++) {
        const kerek* object = Ptop->kerektomb[i];
        if (!object) {
            break;
        }
        if (!object->active) {
            continue;
        }
        if (object->type == KEREK_EXIT && !Play_mode.single && Play_mode.flag_tag) {
            continue;
        }
        if (std::abs(static_cast<long long>(object->image_x) - px) > NEAR_PIXELS ||
            std::abs(static_cast<long long>(object->image_y) - py) > NEAR_PIXELS) {
            continue;
        }
        if (length_squared(p - object->pos) < reach) {
            return i;
        }
    }
    return -1;
}

int spritefeldolgoz(int index, int& food_counter, motor& m) {
    if (index < 0 || index >= MAXKEREK) {
        hiba("spritefeldolgoz-ban sorszam < 0 || sorszam >= MAXKEREK!");
    }
    kerek* object = Ptop->kerektomb[index];
    if (!object) {
        hiba("spritefeldolgoz-ban !Ptop->kerektomb[sorszam]!");
    }
    switch (object->type) {
        case KEREK_KILLER:
            return 0;
        case KEREK_FOOD:
            object->active = 0;
            food_counter++;
            event_push(EVENT_FOOD_EATEN, 0.99, -1);
            if (object->gravity >= FOOD_GRAVITY_UP && object->gravity <= FOOD_GRAVITY_RIGHT) {
                // Food gravity 1..4 (up, down, left, right) is motor gravity 0..3.
                m.gravity = object->gravity - 1;
            }
            return 2;
        case KEREK_EXIT:
            // Two players eat for both: the exit counts their food together.
            if (motor_a.food_eaten + motor_b.food_eaten >= Play_mode.total_food) {
                return 1;
            }
            return 2;
        default:
            return 2;
    }
}

bool head_and_objects(motor& m) {
    if (contact_points(m.head, head_radius).n > 0) {
        return true;
    }
    bool found_food;
    do {
        found_food = false;
        const vekt2 centres[3] = {m.wheel_front.pos, m.wheel_rear.pos, m.head};
        const double radii[3] = {m.wheel_front.radius, m.wheel_rear.radius, head_radius};
        for (int k = 0; k < 3; k++) {
            const int index = touched_object(centres[k], radii[k]);
            if (index < 0) {
                continue;
            }
            event_push(EVENT_OBJECT_TOUCHED, 0.0, index);
            kerek* object = Ptop->kerektomb[index];
            if (object->type == KEREK_FOOD) {
                object->active = 0;
                found_food = true;
            }
        }
    } while (found_food);
    return false;
}
