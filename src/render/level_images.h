#pragma once
// The three images of a level loaded for play, built at load:
//   back       everything behind the riders (sky, ground, far pictures,
//              grass), with holes where front pixels go;
//   front      only the picture pixels nearer than 500, drawn over the bikes;
//   navigator  sky, ground and killer marks at the navigator's scale.

#include <memory>

#include "render/level_image.h"

class level;
class graphics_set;

// Only finished images are kept here; all three or none (no level). They
// also name the level and the graphics set they were built from, which the
// play view draws the objects, bikes and overlays with; both belong to
// whoever built the images and outlive them.
struct level_images {
    std::unique_ptr<level_image> back;
    std::unique_ptr<level_image> front;
    std::unique_ptr<level_image> navigator;
    level* shown_level = nullptr;
    const graphics_set* graphics = nullptr;
};

// Builds the three images of the level (its lines in grid, its pictures from
// set) and stores every object's play-image corner and navigator position. With
// high_detail 0 ("Video Detail:" "Low") pictures and grass are left out. The caller keeps the
// images while the level is in play and frees any earlier ones before building.
level_images build_level_images(level* shown, graphics_set* set, segment_grid& grid,
                                int high_detail);

// Each object's pixel positions in the two images: the corner of its 40x40
// frame in the play image, its centre in the navigator image. Needs the
// images; build_level_images calls it.
void store_object_positions(const level_images& images);
