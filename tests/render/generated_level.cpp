#include "generated_level.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lgr/graphics_set.h"
#include "render/level_image.h"
#include "render/level_images.h"
#include "sim/bike.h"
#include "sim/segment_grid.h"

namespace render_test {

namespace {

// A small generator of our own, so that a seed gives the same level on every
// machine and library.
class rng {
  public:
    explicit rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint32_t next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    double uniform(double a, double b) { return a + (b - a) * (next() / 2147483648.0); }

  private:
    std::uint64_t state_;
};

constexpr int FLOOR_STEPS = 40;

void set_name(char* field, const char* text) {
    std::snprintf(field, PICTURE_NAME_SIZE, "%s", text);
}

// The floor's file y (y down) at x: a wave through the floor's vertices.
double floor_y(const std::vector<vec2>& floor, double x) {
    for (size_t i = 0; i + 1 < floor.size(); ++i) {
        const vec2 a = floor[i];
        const vec2 b = floor[i + 1];
        if (x >= a.x && x <= b.x) {
            return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        }
    }
    return floor.back().y;
}

class hasher {
  public:
    void add(const void* data, size_t n) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h_ = (h_ ^ p[i]) * 0x100000001B3ull;
        }
    }
    void add_int(long long v) { add(&v, sizeof v); }
    void add_double(double v) { add(&v, sizeof v); }
    std::uint64_t value() const { return h_; }

  private:
    std::uint64_t h_ = 0xCBF29CE484222325ull;
};

void hash_image(hasher& h, const level_image& image) {
    h.add_int(image.column_count());
    h.add_int(image.row_count());
    h.add_double(image.origin().x);
    h.add_double(image.origin().y);
    for (int row = 0; row < image.row_count(); ++row) {
        int count = 0;
        const image_run* runs = image.row_runs(row, &count);
        h.add_int(count);
        for (int i = 0; i < count; ++i) {
            h.add_int(runs[i].length);
            if (runs[i].content >= PX_SOURCE) {
                // The pixels, not the row index: that is only bookkeeping.
                h.add_int(PX_SOURCE);
                const run_value v{runs[i].content, runs[i].offset};
                h.add(image.sources()->pixels(v), static_cast<size_t>(runs[i].length));
            } else {
                h.add_int(runs[i].content);
            }
        }
    }
}

}  // namespace

generated_level::generated_level(std::uint64_t seed, const level_shape& shape,
                                 const graphics_set& set) {
    rng r(seed);
    level_ = std::make_unique<::level>();
    ::level& level = *level_;
    delete level.polygons[0];
    level.polygons[0] = nullptr;
    delete level.objects[0];
    delete level.objects[1];
    level.objects[0] = level.objects[1] = nullptr;

    // The floor: sky above a wavy line, up to the level's top.
    std::vector<vec2> floor;
    for (int i = 0; i <= FLOOR_STEPS; ++i) {
        const double x = shape.width * i / FLOOR_STEPS;
        floor.emplace_back(x, 3.0 * std::sin(x * 0.1) + r.uniform(-1.0, 1.0));
    }
    // Sky lies inside the outline, which runs clockwise on the screen; the
    // rocks, solid ground, run the other way.
    std::vector<vec2> outline(floor.rbegin(), floor.rend());
    outline.emplace_back(0.0, -shape.height);
    outline.emplace_back(shape.width, -shape.height);
    int slot = 0;
    level.polygons[slot++] = new polygon(outline.data(), static_cast<int>(outline.size()), 0);

    // Grass along stretches of the floor, just inside the ground.
    const double step = shape.width / FLOOR_STEPS;
    for (int g = 0; g < shape.grass && slot < shape.polygons; ++g) {
        const int first = r.below(FLOOR_STEPS - 4);
        const int span = 2 + r.below(3);
        std::vector<vec2> line;
        const double x0 = first * step + r.uniform(0.1, 0.9) * step;
        const double x1 = (first + span) * step + r.uniform(0.1, 0.9) * step;
        line.emplace_back(x0, floor_y(floor, x0) + 0.1);
        for (int k = first + 1; k <= first + span; ++k) {
            line.emplace_back(k * step, floor_y(floor, k * step) + 0.1);
        }
        line.emplace_back(x1, floor_y(floor, x1) + 0.1);
        level.polygons[slot++] = new polygon(line.data(), static_cast<int>(line.size()), 1);
    }

    // Rocks floating in the sky, within the grid's segment limit.
    const int rocks = shape.polygons - slot;
    const int budget = segment_grid::MAX_SEGMENTS - static_cast<int>(outline.size());
    const int most = rocks > 0 ? std::min(16, budget / rocks) : 0;
    while (slot < shape.polygons && most >= 3) {
        const int n = 3 + r.below(most - 2);
        const double cx = r.uniform(5.0, shape.width - 5.0);
        const double cy = r.uniform(-shape.height + 5.0, -8.0);
        const double radius = r.uniform(0.5, 3.0);
        std::vector<vec2> rock;
        for (int k = 0; k < n; ++k) {
            const double a = -2 * 3.141592 * k / n;
            const double rr = radius * r.uniform(0.6, 1.0);
            rock.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a));
        }
        level.polygons[slot++] = new polygon(rock.data(), n, 0);
    }

    // Pictures and masked textures of the set, anywhere in the level.
    for (int i = 0; i < shape.pictures && i < MAX_PICTURES; ++i) {
        level_picture* s = new level_picture;
        if (i % std::max(1, shape.pictures / std::max(1, shape.masked)) == 0 &&
            set.texture_count > 0 && set.mask_count > 0) {
            set_name(s->texture, set.textures[r.below(set.texture_count)].name);
            set_name(s->mask, set.masks[r.below(set.mask_count)].name);
        } else {
            set_name(s->picture, set.decorations[r.below(set.decoration_count)].name);
        }
        // One draw after another: the order of a call's arguments is the
        // compiler's, and the level must not depend on it.
        const double y = r.uniform(-shape.height, 5.0);
        const double x = r.uniform(-2.0, shape.width + 2.0);
        s->pos = vec2(x, y);
        s->depth = 1 + r.below(999);
        s->clipping = r.below(3);
        level.pictures[i] = s;
    }

    // Objects: killers, food, an exit and a start.
    for (int i = 0; i < shape.objects && i < MAX_OBJECTS; ++i) {
        const int type = i == 0       ? OBJECT_START
                         : i == 1     ? OBJECT_EXIT
                         : i % 3 == 0 ? OBJECT_FOOD
                                      : OBJECT_KILLER;
        const double y = r.uniform(-shape.height + 2.0, -6.0);
        const double x = r.uniform(2.0, shape.width - 2.0);
        level.objects[i] = new level_object(vec2(x, y), type);
    }
    set_name(level.sky_name, shape.sky);
    set_name(level.ground_name, shape.ground);
    grid_ = std::make_unique<segment_grid>(level);
}

generated_level::~generated_level() = default;

std::uint64_t level_images_hash(const level_images& images) {
    hasher h;
    for (const level_image* image :
         {images.back.get(), images.front.get(), images.navigator.get()}) {
        hash_image(h, *image);
    }
    for (const level_object* object : images.shown_level->objects) {
        if (object) {
            h.add_int(object->image_x);
            h.add_int(object->image_y);
            h.add_int(object->navigator_x);
            h.add_int(object->navigator_y);
        }
    }
    return h.value();
}

}  // namespace render_test
