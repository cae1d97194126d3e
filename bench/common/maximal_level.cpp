/*
 * Builds a very large level whose layout depends only on the fixed seed and the graphics set.
 * make_maximal_level lays down the floor first, reads heights from it for the grass and the
 * objects, and counts polygon slots and segments so that the rocks can fill what remains. The
 * random values come from one generator in sequence, so adding, removing or reordering a draw
 * changes the values drawn after it.
 */
#include "common/maximal_level.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "level/level.h"
#include "level/level_object.h"
#include "level/level_picture.h"
#include "level/polygon.h"
#include "lgr/graphics_set.h"
#include "sim/segment_grid.h"

namespace {

// Our own generator: the same level on every machine and library.
class rng {
  public:
    explicit rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 7) {}
    std::uint32_t next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        // The shift keeps the top 31 bits, since the low bits of such a generator repeat quickly.
        // uniform divides by 2 to the power 31 to match.
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    double uniform(double a, double b) { return a + (b - a) * (next() / 2147483648.0); }

  private:
    std::uint64_t state_;
};

constexpr int FLOOR_STEPS = 120;
constexpr int OBJECTS = 52;

void set_name(char* field, const char* text) {
    std::snprintf(field, PICTURE_NAME_SIZE, "%s", text);
}

// The floor in file coordinates (y down): a wave near the bottom.
std::vector<vec2> make_floor(rng& r) {
    std::vector<vec2> floor;
    for (int i = 0; i <= FLOOR_STEPS; i++) {
        const double x = MAXIMAL_WIDTH * i / FLOOR_STEPS;
        floor.emplace_back(x, -4.0 + 3.0 * std::sin(x * 0.15) + r.uniform(-0.5, 0.5));
    }
    return floor;
}

// Interpolates on the floor piece that holds x: between (0, -4) and (1.5, -1), x = 0.5 gives -3.
// An x off the floor gets the last point's height.
double floor_y(const std::vector<vec2>& floor, double x) {
    for (std::size_t i = 0; i + 1 < floor.size(); i++) {
        if (x >= floor[i].x && x <= floor[i + 1].x) {
            const double f = (x - floor[i].x) / (floor[i + 1].x - floor[i].x);
            return floor[i].y + (floor[i + 1].y - floor[i].y) * f;
        }
    }
    return floor.back().y;
}

}  // namespace

// The caller owns the result. The set needs at least one decoration, and a texture if it has
// masks, because rng::below cannot take 0.
level* make_maximal_level(const graphics_set& set) {
    rng r(2024);
    level* level = new ::level();
    delete level->polygons[0];
    level->polygons[0] = nullptr;
    for (level_object*& object : level->objects) {
        delete object;
        object = nullptr;
    }

    // The sky: everything above the floor up to the level's top.
    const std::vector<vec2> floor = make_floor(r);
    // The floor from right to left, then the top left and top right corners: 121 + 2 = 123 points
    // and, once closed, as many segments. y points down, so the top is -180.
    std::vector<vec2> outline(floor.rbegin(), floor.rend());
    outline.emplace_back(0.0, -MAXIMAL_HEIGHT);
    outline.emplace_back(MAXIMAL_WIDTH, -MAXIMAL_HEIGHT);
    int slot = 0;
    level->polygons[slot++] = new polygon(outline.data(), static_cast<int>(outline.size()), 0);
    int segments = static_cast<int>(outline.size());

    // Grass along stretches of the floor, just inside the ground.
    const double step = MAXIMAL_WIDTH / FLOOR_STEPS;
    for (int g = 0; g < MAXIMAL_GRASS; g++) {
        // first is at most 113 and span at most 5, so x1 ends before step 119 and the grass stays
        // on the 120-step floor.
        const int first = r.below(FLOOR_STEPS - 6);
        const int span = 2 + r.below(4);
        std::vector<vec2> line;
        const double x0 = (first + r.uniform(0.1, 0.9)) * step;
        const double x1 = (first + span + r.uniform(0.1, 0.9)) * step;
        line.emplace_back(x0, floor_y(floor, x0) + 0.1);
        for (int k = first + 1; k <= first + span; k++) {
            line.emplace_back(k * step, floor_y(floor, k * step) + 0.1);
        }
        line.emplace_back(x1, floor_y(floor, x1) + 0.1);
        level->polygons[slot++] = new polygon(line.data(), static_cast<int>(line.size()), 1);
    }

    // Rocks in the sky, as many segments as the grid holds, on a lattice so
    // that they never overlap.
    const int rocks = MAXIMAL_POLYGONS - slot;
    // Rounded down so that the rocks stay within the grid's limit. The sky and grass take 41
    // slots, which leaves 259 rocks; at 16 points each they use 4144 segments.
    const int per_rock = std::min(16, (segment_grid::MAX_SEGMENTS - segments) / rocks);
    const int columns = 20;
    const double cell_w = MAXIMAL_WIDTH / columns;
    // 259 rocks in 20 columns need 13 rows, each about 12.3 units high. The 20 units held back, 4
    // above and 16 below, keep the rocks clear of the floor.
    const double cell_h = (MAXIMAL_HEIGHT - 20.0) / ((rocks + columns - 1) / columns);
    for (int i = 0; i < rocks; i++) {
        const double cx = (i % columns + 0.5) * cell_w;
        const double cy = -MAXIMAL_HEIGHT + 4.0 + (i / columns + 0.5) * cell_h;
        const double radius = r.uniform(0.8, 0.45 * std::min(cell_w, cell_h));
        std::vector<vec2> rock;
        for (int k = 0; k < per_rock; k++) {
            // The negative angle runs the points the opposite way round from the sky outline.
            const double a = -2 * 3.141592 * k / per_rock;
            const double rr = radius * r.uniform(0.7, 1.0);
            rock.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a));
        }
        level->polygons[slot++] = new polygon(rock.data(), per_rock, 0);
    }

    // Pictures and masked textures all over the level.
    const int masked_every = MAXIMAL_PICTURES / MAXIMAL_MASKED;
    for (int i = 0; i < MAXIMAL_PICTURES; i++) {
        level_picture* s = new level_picture;
        // Every 10th picture is masked, 500 of 5000, provided the set has masks; otherwise all of
        // them are plain decorations.
        if (i % masked_every == 0 && set.mask_count > 0) {
            set_name(s->texture, set.textures[r.below(set.texture_count)].name);
            set_name(s->mask, set.masks[r.below(set.mask_count)].name);
        } else {
            set_name(s->picture, set.decorations[r.below(set.decoration_count)].name);
        }
        // One draw after another, not in the compiler's order of arguments.
        const double y = r.uniform(-MAXIMAL_HEIGHT, 2.0);
        const double x = r.uniform(-2.0, MAXIMAL_WIDTH + 2.0);
        s->pos = vec2(x, y);
        s->depth = 1 + r.below(999);
        s->clipping = r.below(3);
        level->pictures[i] = s;
    }

    // The start on the floor at the left, the exit at the right, killers
    // and food in between.
    for (int i = 0; i < OBJECTS; i++) {
        vec2 pos(5.0 + (MAXIMAL_WIDTH - 10.0) * i / OBJECTS, 0.0);
        pos.y = floor_y(floor, pos.x) - 1.0 - (i % 4) * 0.8;
        // The two ends are tested before the multiples of 3, since 0 and 51 are both multiples.
        // This leaves 16 food objects and 34 killers.
        const int type = i == 0             ? OBJECT_START
                         : i == OBJECTS - 1 ? OBJECT_EXIT
                         : i % 3 == 0       ? OBJECT_FOOD
                                            : OBJECT_KILLER;
        level->objects[i] = new level_object(pos, type);
    }
    std::snprintf(level->graphics_set_name, sizeof level->graphics_set_name, "DEFAULT");
    std::snprintf(level->level_name, sizeof level->level_name, "Maximal level");
    return level;
}
