/*
 * Writes a small graphics set to disk and loads it, fills a level by hand, and copies windows of
 * the resulting level images into plain pixel arrays that tests can compare. A scene loads its set
 * first, then makes the level and the segment grid in its constructor. Pictures, objects and grass
 * polygons are added afterwards, and build() turns the whole into images. The drawing helpers work
 * on those images, so build() has to come before them.
 */
#include "render_fixture.h"
#include "base/units.h"

#include "image/picture.h"
#include "image/png_file.h"
#include "lgr/graphics_set.h"
#include "lgr/graphics_set_builder.h"
#include "render/level_images.h"
#include "sim/bike.h"
#include "sim/segment_grid.h"
#include "support/fatal_test.h"

namespace render_test {

namespace {

// Cuts a longer text to fit and still ends it with a zero; the field must hold PICTURE_NAME_SIZE
// bytes.
void set_name(char* field, const char* text) {
    std::snprintf(field, PICTURE_NAME_SIZE, "%s", text);
}

}  // namespace

picture_file solid_picture(const std::string& name, int width, int height, int colour) {
    return {name, width, height, [colour](int x, int y) { return x == 0 && y == 0 ? 0 : colour; },
            name + " pict 100 u tl"};
}

std::unique_ptr<graphics_set> load_set(const std::vector<picture_file>& extra) {
    std::vector<lgr_fixture::stored> pictures = lgr_fixture::fixed_pictures();
    pictures.push_back({"qfood1.pcx", lgr_fixture::strip(40)});
    // Each texel has its own value, so a drawn pixel tells its place in the texture: 163 is x 13,
    // y 1 (100 + 13 + 50).
    pictures.push_back(
        {"sky.pcx", lgr_fixture::pcx(50, 3, [](int x, int y) { return 100 + x + 50 * y; })});
    pictures.push_back(
        {"ground.pcx", lgr_fixture::pcx(30, 3, [](int x, int y) { return 1 + x + 30 * y; })});
    std::string list = "sky text 500 s\nground text 100 g\nqfood1 mask\n";
    for (const picture_file& p : extra) {
        const std::string bytes = lgr_fixture::pcx(p.width, p.height, p.pixel);
        bool replaced = false;
        for (lgr_fixture::stored& fixed : pictures) {
            // The match is case-sensitive and also covers extras already added, so a repeated name
            // overwrites the earlier bytes.
            if (fixed.name == p.name + ".pcx") {
                fixed.bytes = bytes;  // one of the fixed pictures, drawn by the test
                replaced = true;
            }
        }
        // Only a new picture adds its list_line; for a replacement that line is ignored.
        if (!replaced) {
            pictures.push_back({p.name + ".pcx", bytes});
            list += p.list_line + "\n";
        }
    }
    lgr_fixture::write_directory(pictures, list);
    lgr_fixture::install("TEST", "");
    write_lgr_file("lgr\\TEST.LGR");
    return std::make_unique<graphics_set>("test");
}

scene::scene(const std::vector<std::vector<vec2>>& polygons, const std::vector<picture_file>& extra)
    : set_(load_set(extra)) {
    level_ = std::make_unique<::level>();
    // A new level comes with a polygon of its own; it goes, so that only the given ones remain.
    delete level_->polygons[0];
    level_->polygons[0] = nullptr;
    int slot = 0;
    for (const auto& p : polygons) {
        level_->polygons[slot++] = new polygon(p.data(), static_cast<int>(p.size()), 0);
    }
    set_name(level_->sky_name, "sky");
    set_name(level_->ground_name, "ground");
    // The images read the lines in order; the cells are not needed.
    grid_ = std::make_unique<segment_grid>(*level_);
}

scene::~scene() {
    // Lets the images go while the set, level and grid still exist.
    images_ = level_images{};
}

level_picture* scene::add_picture(const char* picture, vec2 pos, int distance, int clipping) {
    return add_masked("", "", pos, distance, clipping, picture);
}

level_picture* scene::add_masked(const char* texture, const char* mask, vec2 pos, int distance,
                                 int clipping, const char* picture) {
    int slot = 0;
    // Taking the first null slot keeps the array free of gaps, which the next search relies on.
    while (level_->pictures[slot]) {
        ++slot;
    }
    level_picture* s = new level_picture;
    set_name(s->picture, picture);
    set_name(s->texture, texture);
    set_name(s->mask, mask);
    s->pos = pos;
    s->depth = distance;
    s->clipping = clipping;
    level_->pictures[slot] = s;
    return s;
}

void scene::add_grass_polygon(const std::vector<vec2>& points) {
    int slot = 0;
    while (level_->polygons[slot]) {
        ++slot;
    }
    level_->polygons[slot] = new polygon(points.data(), static_cast<int>(points.size()), 1);
}

void scene::add_object(vec2 pos, int type) {
    int slot = 0;
    // Objects that a new level already holds stay in front of the added ones.
    while (level_->objects[slot]) {
        ++slot;
    }
    level_->objects[slot] = new level_object(pos, type);
}

void scene::build(int high_detail) {
    // Drops the old images before new ones are built, so fetch back(), front() and navigator()
    // again after a rebuild.
    images_ = level_images{};
    images_ = build_level_images(level_.get(), set_.get(), *grid_, high_detail);
}

vec2 camera_at(const level_image& image, int x, int y) {
    const double s = image.scale();
    // A quarter pixel inside, rounding errors cannot slip to a neighbour: with scale 2, x 10 gives
    // 5.125 units, which scales back to 10.25.
    return vec2(image.origin().x + (x + 0.25) / s, image.origin().y + (y + 0.25) / s);
}

vec2 pixel_centre(const level_image& image, int x, int y) {
    const double s = image.scale();
    return vec2(image.origin().x + (x + 0.5) / s, image.origin().y + (y + 0.5) / s);
}

window draw(level_image& image, int x, int y, int w, int h, int background, int view) {
    picture target(w + 1, h);
    target.fill(static_cast<unsigned char>(background));
    image.draw_window(view, &target, camera_at(image, x, y), 0, 0, w - 1, h - 1);
    window out;
    out.w = w;
    out.h = h;
    out.pixels.resize(static_cast<size_t>(w) * h);
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            // The target's extra last column is left out.
            out.pixels[r * w + c] = target.row_pointer(r)[c];
        }
    }
    return out;
}

window draw_both(level_images& images, int x, int y, int w, int h) {
    picture target(w, h);
    target.fill(0);
    // One camera, taken from the back image, serves both draws so that they line up.
    const vec2 camera = camera_at(*images.back, x, y);
    images.back->draw_window(1, &target, camera, 0, 0, w - 1, h - 1);
    images.front->draw_window(1, &target, camera, 0, 0, w - 1, h - 1);
    window out;
    out.w = w;
    out.h = h;
    out.pixels.resize(static_cast<size_t>(w) * h);
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            out.pixels[r * w + c] = target.row_pointer(r)[c];
        }
    }
    return out;
}

pixel_pos picture_corner(const level_image& image, vec2 pos) {
    // Level y points down and image y up, hence the minus: with origin y -5, a picture at y 2 lies
    // 3 units up.
    return pixel_pos{trunc_int((pos.x - image.origin().x) * pixels_per_unit),
                     trunc_int((-pos.y - image.origin().y) * pixels_per_unit)};
}

void save_png(const window& win, const graphics_set& set, const std::string& path) {
    std::vector<unsigned char> top_first(win.pixels.size());
    for (int r = 0; r < win.h; ++r) {
        for (int c = 0; c < win.w; ++c) {
            // PNG rows run from the top, so with h 3 window row 0 becomes row 2.
            top_first[(win.h - 1 - r) * win.w + c] = static_cast<unsigned char>(win.at(c, r));
        }
    }
    write_indexed_png(path, top_first.data(), win.w, win.h, set.palette_components);
}

}  // namespace render_test
