#pragma once
// Small scenes for the render tests: a graphics set made by the test (the
// fixed pictures, a sky and a ground texture and whatever a test adds), a
// level made of given polygons and pictures, its segment grid, and helpers
// to draw windows of the level images.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/vec2.h"
#include "level/level.h"
#include "lgr/graphics_set.h"
#include "lgr_fixture.h"
#include "render/level_image.h"
#include "render/level_images.h"

class graphics_set;
class segment_grid;
class picture;

namespace render_test {

// Pixel values: the sky texture (50 x 3) shows 100..249, the ground texture
// (30 x 3) 1..90; pictures of the tests use 250..255 and 91..99.
inline bool is_sky(int v) {
    return v >= 100 && v < 250;
}
inline bool is_ground(int v) {
    return v >= 1 && v <= 90;
}

// A picture for the set: file name without extension, its pixels and its
// line of pictures.lst.
struct picture_file {
    std::string name;
    int width;
    int height;
    std::function<int(int, int)> pixel;
    std::string list_line;
};

// A solid picture of one colour whose top-left pixel (colour 0) is its
// transparent colour.
picture_file solid_picture(const std::string& name, int width, int height, int colour);

// Builds lgr/TEST.lgr with the extra pictures and loads it. An extra
// picture named like a fixed one ("Q1BODY") replaces it.
std::unique_ptr<graphics_set> load_set(const std::vector<picture_file>& extra = {});

// A level with its grid and graphics set, and its images once built. The
// images are destroyed with it.
class scene {
  public:
    // Polygons in file coordinates (y down); pictures are added later.
    explicit scene(const std::vector<std::vector<vec2>>& polygons,
                   const std::vector<picture_file>& extra = {});
    ~scene();

    ::level& level() { return *level_; }
    graphics_set& set() { return *set_; }
    segment_grid& grid() { return *grid_; }
    // Adds a picture (or a masked texture) in the next free slot.
    level_picture* add_picture(const char* picture, vec2 pos, int distance, int clipping);
    level_picture* add_masked(const char* texture, const char* mask, vec2 pos, int distance,
                              int clipping, const char* picture = "");
    void add_grass_polygon(const std::vector<vec2>& points);
    void add_object(vec2 pos, int type);

    // Builds the three images (build_level_images).
    void build(int high_detail = 1);
    level_images& images() { return images_; }
    level_image& back() { return *images_.back; }
    level_image& front() { return *images_.front; }
    level_image& navigator() { return *images_.navigator; }

  private:
    std::unique_ptr<graphics_set> set_;
    std::unique_ptr<::level> level_;
    std::unique_ptr<segment_grid> grid_;
    level_images images_;
};

// A drawn window: w x h pixels, (c, r) with r = 0 the bottom row.
struct window {
    int w = 0;
    int h = 0;
    std::vector<unsigned char> pixels;
    int at(int c, int r) const { return pixels[r * w + c]; }
};

// The level position that the image pixel (x, y) shows (a little inside it).
vec2 camera_at(const level_image& image, int x, int y);
// The pixel centre of image pixel (x, y), in segment coordinates (y up).
vec2 pixel_centre(const level_image& image, int x, int y);

// Draws the window whose lower-left pixel is image pixel (x, y) onto a
// target filled with `background`.
window draw(level_image& image, int x, int y, int w, int h, int background = 0, int view = 1);
// Draws the back image, then the front image over it.
window draw_both(level_images& images, int x, int y, int w, int h);

// Image column and row of a picture's top-left pixel.
pixel_pos picture_corner(const level_image& image, vec2 pos);

// Writes a window as PNG with the set's palette (for looking at).
void save_png(const window& win, const graphics_set& set, const std::string& path);

}  // namespace render_test
