#pragma once
// The three images of the level loaded for play, built at load:
//   back_level_image  everything behind the riders (sky, ground, far pictures,
//               grass), with holes where front pixels go;
//   front_level_image only the picture pixels nearer than 500, drawn over the bikes;
//   navigator_level_image  sky, ground and killer marks at the navigator's scale.

class level_image;

extern level_image* back_level_image;
extern level_image* front_level_image;
extern level_image* navigator_level_image;

// Builds the three images of the current level (current_level, current_segment_grid,
// current_graphics_set) and stores every object's play-image corner and navigator position. With
// high_detail 0 ("Video Detail:" "Low") pictures and grass are left out.
void build_level_images(int high_detail);

// Destroys the three images (the next level is being loaded).
void delete_level_images();

// Each object's pixel positions in the two images: the corner of its 40x40
// frame in the play image, its centre in the navigator image. Needs the
// images; build_level_images calls it.
void store_object_positions();
