#pragma once
// Large levels made from a seed, for checking that the level images stay the
// same when their build changes, and for timing it: a wavy floor, rocks,
// grass along the floor, pictures and masked textures of the set given all
// over the level, and objects (killers for the navigator marks).

#include <cstdint>
#include <memory>

#include "level/level.h"

class graphics_set;
class segment_grid;
struct level_images;

namespace render_test {

struct level_shape {
    int polygons = 300;  // the floor, grass polygons and rocks together
    int grass = 20;      // grass polygons among them
    int pictures = 5000;
    int masked = 500;  // masked textures among the pictures
    int objects = 40;
    double width = 400.0;  // level units
    double height = 120.0;
    const char* sky = "sky";  // texture names of the set
    const char* ground = "ground";
};

// The level with its grid, made with the pictures of set. Its images belong
// to whoever builds them.
class generated_level {
  public:
    generated_level(std::uint64_t seed, const level_shape& shape, const graphics_set& set);
    ~generated_level();

    ::level& level() { return *level_; }
    segment_grid& grid() { return *grid_; }

  private:
    std::unique_ptr<::level> level_;
    std::unique_ptr<segment_grid> grid_;
};

// A hash of the three level images (every run of every row: its length and
// what it shows, the pixels themselves for runs of picture or texture
// pixels) and of the objects' pixel positions.
std::uint64_t level_images_hash(const level_images& images);

}  // namespace render_test
